#include "core/ErrorBox.h"

#include <exception>
#include <new>

#include "core/DesignerError.h"

namespace zr7 {

std::string ErrorBoxText(const std::string& message)
{
    if (message.empty())
        return message;
    // Any byte of a multi-byte UTF-8 character is above 0x7F, so the last byte
    // tells whether the last character's code lies above that of ".".
    const auto last = static_cast<unsigned char>(message.back());
    return last > static_cast<unsigned char>('.') ? message + "." : message;
}

bool RunAction(const ErrorBox& box, const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const DesignerError& error) {
        box.Report(error.Message());
    } catch (const std::bad_alloc&) {
        box.Report("Zu wenig Arbeitsspeicher");
    } catch (const std::exception& error) {
        box.Report(error.what());
    }
    return false;
}

}  // namespace zr7
