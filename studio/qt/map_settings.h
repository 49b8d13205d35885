#pragma once

// The "Map Settings" rollup: the settings of each standard texture in a
// slot of the edited texture (colours, tiles, scale, tiling, a bitmap's
// file), edited at the current time as undo steps named after the setting
// ("Checker Tiles", "Bitmap File").

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QWidget>

#include "host/mtl_base.h"
#include "studio/qt/control_widget.h"
#include "studio/qt/image_loader.h"

class QLineEdit;
class QToolButton;
class QVBoxLayout;
class StandardTexmap;

namespace studio::qt {

class MapSettingsPanel : public QWidget {
public:
    MapSettingsPanel(ActionRunner& runner, QWidget* parent);

    /// Shows the standard textures in the slots of `edited` at time `t`:
    /// rebuilt when they changed, else only their values refreshed.
    void Show(Texmap* edited, TimeValue t);
    /// Told of a bitmap file that cannot be read; the file is not taken.
    void SetProblemReporter(std::function<void(const std::string&)> report) { reportProblem = std::move(report); }
    /// Reads image files off the window's thread; without one they are read at once.
    void SetImageReader(std::function<void(const std::string&, ImageLoader::Done)> read) {
        readImage = std::move(read);
    }
    /// Asks for an image file; empty to cancel.
    void SetFileChooser(std::function<QString(const QString& current)> choose) { chooseFile = std::move(choose); }

    QToolButton* TitleBar() const { return titleBar; }
    /// The field of parameter `param` of the texture in `slot`, or null.
    QWidget* Field(int slot, int param) const;
    /// The file field and the button that chooses a file, of the bitmap in `slot`.
    QLineEdit* FileField(int slot) const;
    QWidget* FileButton(int slot) const;

private:
    struct Entry {
        int slot;
        StandardTexmap* map;
        std::vector<QWidget*> fields;  // by parameter
        QLineEdit* file = nullptr;
        QWidget* fileButton = nullptr;
    };
    void Rebuild(Texmap* edited);
    QWidget* MakeField(Entry& entry, int param, QWidget* parent);
    void Refresh();
    void Edit(StandardTexmap* map, int param, const std::function<void()>& change);
    void PickColor(StandardTexmap* map, int param);
    static std::string StepName(StandardTexmap* map, int param);
    void TakeFile(StandardTexmap* map, const QString& path);
    void UseFile(StandardTexmap* map, const std::string& file, const CachedImageResult& read);
    const Entry* Find(int slot) const;

    ActionRunner& runner;
    QToolButton* titleBar;
    QWidget* body;
    QVBoxLayout* bodyLayout;
    std::vector<Entry> entries;
    std::vector<std::pair<Texmap*, Class_ID>> shownMaps;  // by slot, as last built
    TimeValue time = 0;
    std::function<void(const std::string&)> reportProblem;
    std::function<QString(const QString&)> chooseFile;
    std::function<void(const std::string&, ImageLoader::Done)> readImage;
};

}  // namespace studio::qt
