/*
 * Checks the loading of a shared library and the look-up of its functions, using the C library as
 * one that is present. Failures arrive as std::runtime_error, and their texts must carry the
 * description given to the constructor.
 */
#include "platform/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The message a load or a look-up throws; "(no error)" when it throws none.
template <typename Action>
std::string MessageOf(Action action)
{
    try {
        action();
    } catch (const std::runtime_error &e) {
        return e.what();
    }
    return "(no error)";
}

TEST(SharedLibrary, FindsAFunctionOfALibraryOpenedByItsSoname)
{
    const SharedLibrary library("libc.so.6", "C library");
    // Takes its type from strlen itself, so the call below goes through a matching signature.
    decltype(&std::strlen) length = nullptr;
    library.find(length, "strlen");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("track"), 5u);
}

TEST(SharedLibrary, AMissingLibraryIsNamedWithItsDescriptionAndTheLoadersReason)
{
    const std::string message =
        MessageOf([] { SharedLibrary("libvellomar-nothing.so.0", "calculator file library"); });
    const std::string start = "cannot load the calculator file library libvellomar-nothing.so.0: ";
    // Only the start is compared, as the loader's own words vary between systems; the next check
    // requires that some follow.
    EXPECT_EQ(message.substr(0, start.size()), start) << message;
    EXPECT_GT(message.size(), start.size()) << message;
}

TEST(SharedLibrary, AMissingFunctionIsNamedWithTheLibrarysDescription)
{
    const SharedLibrary library("libc.so.6", "calculator link library");
    void (*function)() = nullptr;
    EXPECT_EQ(MessageOf([&] { library.find(function, "vellomar_nothing_here"); }),
              "the calculator link library lacks vellomar_nothing_here");
    // A failed look-up must leave the pointer as it was, here null.
    EXPECT_EQ(function, nullptr);
}

} // namespace
