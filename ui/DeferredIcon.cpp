/*
 * Puts off making an icon until something needs its picture or its actual size. The engine passes
 * such calls to Icon(), which runs the maker and keeps the result in a state shared by all clones.
 * Until then the sizes given at the start answer the plain size query.
 */
#include "ui/DeferredIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <memory>
#include <optional>

namespace zr7 {

namespace {

class DeferredIconEngine : public QIconEngine {
public:
    DeferredIconEngine(std::function<QIcon()> make, QList<QSize> sizes)
        : state_(std::make_shared<State>(State{std::move(make), std::move(sizes), std::nullopt}))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        // Only the normal, off state is covered by the given list; asking for another mode or
        // state makes the icon.
        if (!state_->icon && mode == QIcon::Normal && state == QIcon::Off)
            return state_->sizes;
        return Icon().availableSizes(mode, state);
    }
    // Answered without making the icon, so it stays false even if the maker returns a null icon.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("zr7-deferred"); }
    // Copies share the icon, made once for all of them.
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    struct State {
        std::function<QIcon()> make;
        QList<QSize> sizes;
        std::optional<QIcon> icon;
    };

    const QIcon& Icon()
    {
        // The optional tells "not made yet" from a null icon, which is therefore not made again.
        if (!state_->icon)
            state_->icon = state_->make();
        return *state_->icon;
    }

    std::shared_ptr<State> state_;
};

}  // namespace

QIcon DeferredIcon(std::function<QIcon()> make, QList<QSize> sizes)
{
    return QIcon(new DeferredIconEngine(std::move(make), std::move(sizes)));
}

}  // namespace zr7
