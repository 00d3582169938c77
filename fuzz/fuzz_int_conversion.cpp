// The integer conversion and the field reading rule against the model of the
// rules: the same value, or the same refusal with the message quoting the
// whole text.
#include "FuzzCheck.h"
#include "Reference.h"

#include "platform/EditorError.h"
#include "platform/IntConversion.h"
#include "track/TrackValues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    const QString text = FuzzText(data, size);
    const std::optional<int32_t> expected = Ref::StrToInt(text);
    const std::optional<int32_t> got = TryStrToInt(text);
    const std::string shown = text.toStdString();
    Check(got == expected, "TryStrToInt(\"" + shown + "\") = " + (got ? std::to_string(*got) : "none")
                               + ", the rules give " + (expected ? std::to_string(*expected) : "none"));

    try {
        const int32_t value = StrToInt(text);
        Check(expected && value == *expected, "StrToInt(\"" + shown + "\") took text the rules refuse");
    } catch (const EditorError &error) {
        Check(!expected, "StrToInt(\"" + shown + "\") refused a number");
        Check(error.message() == u'\'' + text + QStringLiteral("' n'est pas une valeur entière correcte"),
              "StrToInt(\"" + shown + "\") refused with \"" + error.message().toStdString() + "\"");
    }

    // Reading a field: the minimum for text that is no integer, never limited.
    for (const FieldRange range : {PositionRange, HeadingRange}) {
        const int32_t read = ReadFieldValue(text, range);
        Check(read == expected.value_or(range.min), "ReadFieldValue(\"" + shown + "\") = " + std::to_string(read));
        // Setting a value: limited to the range, unchanged within it.
        const int64_t v = expected.value_or(0) * int64_t(1 + (size & 3));
        const int32_t set = LimitToRange(v, range);
        const int64_t want = v < range.min ? range.min : v > range.max ? range.max : v;
        Check(set == want, "LimitToRange(" + std::to_string(v) + ") = " + std::to_string(set));
    }
    return 0;
}
