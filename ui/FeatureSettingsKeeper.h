#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <string>

#include "application/FeatureSettings.h"

namespace zr7 {

// The window's one store of the newer features' settings (FeatureSettings on
// the user's listen.ini). A change is saved kSaveDelayMs after the last one,
// so that a slider dragged through its values writes the file once; what is
// still unsaved is saved when the window closes (SaveNow) and when this
// object goes. A save that fails keeps the old file and says so once in the
// status bar; the saves after it try again without a word, until one
// succeeds.
class FeatureSettingsKeeper : public QObject {
public:
    static constexpr int kSaveDelayMs = 500;

    // showNote puts a line into the window's status bar.
    explicit FeatureSettingsKeeper(std::function<void(const QString&)> showNote, QObject* parent = nullptr,
                                   std::string path = FeatureSettings::DefaultPath());
    ~FeatureSettingsKeeper() override;

    FeatureSettings& Values() { return values_; }
    void SaveNow();

private:
    std::function<void(const QString&)> showNote_;
    QTimer delay_;
    FeatureSettings values_;
    bool failing_ = false;
};

}  // namespace zr7
