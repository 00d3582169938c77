/*
 * Turns a listing, a receive or a send into one encoded request, runs it through RunLinkRequest
 * and checks the frames that come back. Listing and receiving share one frame handler, and sending
 * has its own; both answer More to go on, Outcome to finish, or Garbled to fail the transfer.
 * Results gather in locals the handlers capture by reference, so when a LinkError is thrown the
 * caller gets no partial result.
 */
#include "link/CalculatorTransfers.h"

#include "link/LinkPipe.h"
#include "link/LinkRequest.h"

#include <optional>

namespace {

using namespace std::chrono_literals;

linkpipe::TransferRequest RequestFor(const TransferOptions &options, linkpipe::Operation operation)
{
    const LinkCable &cable = options.cable ? *options.cable : DefaultLinkCable();
    linkpipe::TransferRequest request;
    request.candidates = cable.candidates;
    request.probed = cable.probed;
    request.hint = cable.hint;
    request.silenceMs = uint32_t(options.silence.count());
    request.operation = operation;
    request.fetchSize = options.fetchSize;
    return request;
}

LinkRequestOptions RunOptions(const TransferOptions &options, std::string program = {})
{
    LinkRequestOptions run;
    // Must be the same row RequestFor picks: RunLinkRequest takes from it the hint for a failure
    // and whether a virtual link may need clearing.
    run.cable = options.cable ? options.cable : &DefaultLinkCable();
    run.program = std::move(program);
    run.cancel = options.cancel;
    run.progress = options.progress;
    // The link's program reports the calculator's silence itself; this is
    // the watch for the program going silent.
    run.silenceLimit = options.silence + 2s;
    // After the Cancel frame the program has this long to end by itself before it is killed; a
    // longer grace would break the half second TransferOptions states.
    run.cancelGrace = 400ms;
    return run;
}

CalculatorListing Fetch(const linkpipe::TransferRequest &request, const TransferOptions &options)
{
    CalculatorListing listing;
    bool listed = false;
    RunLinkRequest(linkpipe::Encode(request), RunOptions(options, request.name), [&](const linkpipe::Frame &frame) {
        switch (frame.kind) {
        case linkpipe::Kind::Listing:
            // A second listing would replace the variables that the indexes of programs already
            // stored refer to.
            if (listed)
                return FrameAnswer::Garbled;
            if (auto contents = linkpipe::DecodeListing(frame.payload)) {
                listing.contents = std::move(*contents);
                listed = true;
                return FrameAnswer::More;
            }
            return FrameAnswer::Garbled;
        case linkpipe::Kind::Variable: {
            ReceivedProgram program;
            std::size_t index = 0;
            // The order of these tests matters: the index is checked against the listing before it
            // is used to look up the size. With 3 variables listed, index 3 is garbled, and so is
            // data one byte shorter than listed.
            if (!listed || !linkpipe::DecodeVariable(frame.payload, index, program.data)
                || index >= listing.contents.variables.size()
                || program.data.size() != listing.contents.variables[index].size)
                return FrameAnswer::Garbled;
            program.index = index;
            program.variable = listing.contents.variables[index];
            listing.programs.push_back(std::move(program));
            return FrameAnswer::More;
        }
        case linkpipe::Kind::Done:
            return listed && linkpipe::DecodeDone(frame.payload) ? FrameAnswer::Outcome : FrameAnswer::Garbled;
        // Progress, Heard and Failed frames are handled in RunLinkRequest and don't get here, so
        // what is left, such as SentOne, has no place in a fetch.
        default:
            return FrameAnswer::Garbled;
        }
    });
    return listing;
}

} // namespace

CalculatorListing ListCalculator(const TransferOptions &options)
{
    return Fetch(RequestFor(options, linkpipe::Operation::List), options);
}

CalculatorListing ReceiveFromCalculator(const std::string &name, const TransferOptions &options)
{
    linkpipe::TransferRequest request = RequestFor(options, linkpipe::Operation::Receive);
    request.name = name;
    return Fetch(request, options);
}

SendReport SendPrograms(const std::vector<ProtectedProgram> &programs, const TransferOptions &options)
{
    linkpipe::TransferRequest request = RequestFor(options, linkpipe::Operation::Send);
    for (const ProtectedProgram &program : programs)
        request.programs.push_back({program.name, program.bytes});
    std::size_t next = 0;
    SendReport report;
    const auto onFrame = [&](const linkpipe::Frame &frame) {
        switch (frame.kind) {
        case linkpipe::Kind::SentOne: {
            std::size_t index = 0;
            // Confirmations must come in sending order without gaps or repeats: for three programs
            // 0, 1, 2, and a second 1 is garbled. The last test stops a confirmation beyond the
            // final program.
            if (!linkpipe::DecodeSentOne(frame.payload, index) || index != next || index >= programs.size())
                return FrameAnswer::Garbled;
            ++next;
            report.bytes += programs[index].dataBytes();
            if (options.taken)
                options.taken(index);
            return FrameAnswer::More;
        }
        case linkpipe::Kind::Done: {
            auto model = linkpipe::DecodeDone(frame.payload);
            // Done counts only once every program was confirmed; for an empty list it may come at
            // once.
            if (next != programs.size() || !model)
                return FrameAnswer::Garbled;
            report.calculator = std::move(model->name);
            report.model = std::move(model->fullName);
            return FrameAnswer::Outcome;
        }
        default:
            return FrameAnswer::Garbled;
        }
    };
    // A failure that names no program is the one of the program going out.
    RunLinkRequest(linkpipe::Encode(request), RunOptions(options, programs.size() == 1 ? programs[0].name : std::string()),
                   onFrame);
    // The usage is kept per thread and reset by the next transfer, so it is read here, right after
    // the run.
    report.usage = LastLinkProgramUsage();
    return report;
}

SendReport SendProgram(const ProtectedProgram &program, const TransferOptions &options)
{
    return SendPrograms({program}, options);
}
