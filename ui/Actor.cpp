/*
 * Supplies the fallback that runs an action without an actor.
 */
#include "ui/Actor.h"

#include "core/ErrorBox.h"

namespace zr7 {

bool RunUnbound(const std::function<void()>& action)
{
    static const ErrorBox silent;
    return RunAction(silent, action);
}

}  // namespace zr7
