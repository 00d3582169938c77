#pragma once

#include "link/CalculatorVariable.h"
#include "link/LinkPipe.h"
#include "link/helper/LinkSession.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Listing a calculator's variables, bringing programs back from it and
// sending programs to it, in one link session, in the link's own program.
// Every byte the calculator sends is read here, a byte at a time once it is
// there, with its lengths checked against what the protocol allows before
// anything is kept: no answer makes it read or write past a buffer,
// allocate more than a calculator holds, or wait on the libraries' own
// processor-time loop. The silence limit and the cancel are kept on the
// clock on the wall. Failures throw LinkError.
class ProgramExchange {
public:
    // Opens the first candidate on which a calculator answers.
    ProgramExchange(const linkpipe::TransferRequest &request, SessionIo &io);
    ~ProgramExchange();
    ProgramExchange(const ProgramExchange &) = delete;
    ProgramExchange &operator=(const ProgramExchange &) = delete;

    const linkpipe::CalculatorModel &calculator() const;

    // The calculator's variables as it lists them (without the entries the
    // libraries would add for settings it never sent).
    CalculatorContents list();

    // The data of `variable` as the calculator keeps it (a program's starts
    // with its size word), checked: the answer names the same variable and
    // type and carries exactly the size it announced and the listing gave.
    // NoSuchProgram when the calculator has none.
    std::vector<uint8_t> receive(const CalculatorVariable &variable);

    // Sends a protected program (replacing one of that name), the progress
    // counting its data's bytes; `last` when no other follows in the session.
    void send(const std::string &name, const std::vector<uint8_t> &bytes, bool last);

    class Wire;

private:
    std::unique_ptr<Wire> m_wire;
};

// The request's whole transfer, its frames written through `frame` (the
// listing, the variables, each program taken, the end). Throws LinkError.
void RunTransfer(const linkpipe::TransferRequest &request, SessionIo &io,
                 const std::function<void(const std::string &frame)> &frame);
