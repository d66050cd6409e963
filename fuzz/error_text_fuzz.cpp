// The full-stop rule and the fatal error text on any message, in the C locale, where the last
// character is the last byte: "." is added exactly when that byte sorts after ".".
#include "base/error_text.h"
#include "fuzz_check.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const dirpad::CodePage page = dirpad::CodePage::current();
    const std::string_view message(reinterpret_cast<const char*>(data), size);

    const std::string shown = dirpad::withFullStop(message, page);
    const bool addsStop = !message.empty() && static_cast<unsigned char>(message.back()) > '.';
    FUZZ_CHECK(shown == std::string(message) + (addsStop ? "." : ""));

    const std::string fatal = dirpad::fatalErrorText("EInOutError", "dirpad", size, message);
    const std::string head = "Exception EInOutError in module dirpad at ";
    FUZZ_CHECK(fatal.compare(0, head.size(), head) == 0);
    const std::size_t firstLineEnd = fatal.find(".\r\n");
    FUZZ_CHECK(firstLineEnd != std::string::npos);
    const std::string body = fatal.substr(firstLineEnd + 3);
    FUZZ_CHECK(body.size() >= 2 && body.ends_with("\r\n"));
    const std::string shownMessage = body.substr(0, body.size() - 2);
    if (message.empty())
        FUZZ_CHECK(shownMessage.empty());
    else
        FUZZ_CHECK(shownMessage == std::string(message) + (message.back() == '.' ? "" : "."));
    return 0;
}
