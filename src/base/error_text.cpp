#include "base/error_text.h"

#include "base/exceptions.h"
#include "base/message_text.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <new>
#include <typeinfo>

namespace dirpad {

namespace {

// The class name as the source spells it ("std::runtime_error"), or as the compiler records it
// when it cannot be spelled.
std::string demangled(const char* name)
{
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

} // namespace

ErrorReport describeError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(std::move(error));
    } catch (const Exception& e) {
        return {e.className(), e.message(), e.origin()};
    } catch (const std::bad_alloc&) {
        return {"EOutOfMemory", std::string(messageText(Message::OutOfMemory)), nullptr};
    } catch (const std::exception& e) {
        return {demangled(typeid(e).name()), e.what(), nullptr};
    } catch (...) {
        return {"Exception", std::string(messageText(Message::UnknownError)), nullptr};
    }
}

std::string withFullStop(std::string_view message, const CodePage& page)
{
    std::string text(message);
    if (message.empty())
        return text;
    std::string_view last = message.substr(page.lastCharStart(message));
    // The byte-wise comparison of a whole character with the single byte ".": it sorts after
    // when its first byte is greater, or equal with more bytes to follow.
    auto first = static_cast<unsigned char>(last.front());
    if (first > '.' || (first == '.' && last.size() > 1))
        text += '.';
    return text;
}

std::string fatalErrorText(
    std::string_view kind, std::string_view module, std::uintptr_t offset, std::string_view message)
{
    char address[2 * sizeof(std::uintptr_t) + 1];
    (void)std::snprintf(address, sizeof address, "%08" PRIXPTR, offset);
    std::string text = "Exception ";
    text.append(kind).append(" in module ").append(module).append(" at ").append(address);
    text += ".\r\n";
    text.append(message);
    if (!message.empty() && message.back() != '.')
        text += '.';
    text += "\r\n";
    return text;
}

} // namespace dirpad
