#pragma once

#include <QObject>

#include "core/Signal.h"

namespace zr7 {

// Keeps a connection to a model's signal for as long as a Qt object lives:
// a widget that follows a model stops following it when it is destroyed.
inline void KeepWhileAlive(QObject& owner, Connection connection)
{
    class Keeper : public QObject {
    public:
        Keeper(QObject& parent, Connection kept) : QObject(&parent), kept_(std::move(kept)) {}

    private:
        Connection kept_;
    };
    new Keeper(owner, std::move(connection));
}

}  // namespace zr7
