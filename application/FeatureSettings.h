#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zr7 {

// The settings of the window's newer features (what the listening controls
// keep between runs), apart from ZR75_tapering.ini, whose lines are fixed.
//
// The file is ~/.config/zr7-tapering-designer/listen.ini, under
// $XDG_CONFIG_HOME instead where that names a folder, in the INI form that
// QSettings reads: a "[General]" section of "key=value" lines. Keys are
// letters, digits, "_", "-" and "."; a value that QSettings would read
// otherwise is written quoted, with backslash escapes.
//
// It is read at the first use, leniently: a missing or broken file, a line
// that is no "key=value" of that section, gives no value, and a getter whose
// value cannot be read or lies out of its range gives its fallback. No
// reading ever fails.
//
// Save writes the file whole through the project's writer when a value
// changed since it was read or last saved: after a failed save the old file
// is still there, and the values stay to be saved the next time.
class FeatureSettings {
public:
    // The user's file, as above; empty when there is no home folder to
    // put it in.
    static std::string DefaultPath();

    // changed runs after every Set that changes a value.
    explicit FeatureSettings(std::string path = DefaultPath(), std::function<void()> changed = {});

    const std::string& Path() const { return path_; }

    int IntOr(std::string_view key, int fallback, int min, int max) const;
    double DoubleOr(std::string_view key, double fallback, double min, double max) const;
    // "true" or "false", as QSettings writes them; "1" and "0" too.
    bool BoolOr(std::string_view key, bool fallback) const;
    std::string TextOr(std::string_view key, std::string_view fallback) const;
    // The index of the value among the choices, or the fallback.
    int ChoiceOr(std::string_view key, std::initializer_list<std::string_view> choices, int fallback) const;

    void SetInt(std::string_view key, int value);
    void SetDouble(std::string_view key, double value);
    void SetBool(std::string_view key, bool value);
    void SetText(std::string_view key, std::string_view value);

    // True when a value changed since the file was read or last saved.
    bool Unsaved() const { return unsaved_; }
    // Writes the file when a value changed; the problem when that failed
    // ("Datei "%s" kann nicht erstellt werden. %s"), none otherwise.
    std::optional<std::string> Save();

    // The file's bytes for the values, and the values read from bytes.
    using Values = std::vector<std::pair<std::string, std::string>>;
    static std::string FileBytes(const Values& values);
    static Values ReadValues(std::string_view bytes);

private:
    const std::string* Find(std::string_view key) const;
    void Set(std::string_view key, std::string value);
    void Load() const;

    std::string path_;
    std::function<void()> changed_;
    // In the order of the file, keys of others' included; read at first use.
    mutable Values values_;
    mutable bool loaded_ = false;
    bool unsaved_ = false;
};

}  // namespace zr7
