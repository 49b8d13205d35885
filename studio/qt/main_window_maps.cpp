// The main window's maps: what the map buttons tell, the texture chooser,
// and what a scene could not load.

#include <algorithm>

#include <QFileInfo>

#include "studio/qt/button_widgets.h"
#include "studio/qt/main_window.h"
#include "studio/qt/map_slots.h"

namespace studio::qt {

void MainWindow::ShowMapButtons() {
    Texmap* edited = session->Edited();
    if (!edited) return;
    for (int slot = 0; slot < edited->SubTexmapCount(); ++slot) {
        auto* button = dynamic_cast<PushButtonWidget*>(Control(SlotButtonId(slot)));
        if (!button) continue;
        Texmap* map = edited->GetSubTexmap(slot);
        const std::string missing = MissingImage(map);
        std::string note = edited->GetSubTexmapSlotName(slot).str() + ": " + DescribeMap(map);
        if (!missing.empty()) note += "\n" + missing;
        button->SetNote(QString::fromStdString(note), !missing.empty());
    }
}

// A bitmap whose file cannot be read is refused here, before it reaches
// the slot: assigned, it would show black with nothing to say why.
std::optional<Texmap*> MainWindow::ChooseTexture(MtlBase& texture, int slot) {
    std::optional<TextureChoice> choice;
    if (readyChoice) {
        choice.swap(readyChoice);
    } else {
        const QString slotName = QString::fromStdString(texture.GetSubTexmapSlotName(slot).str());
        choice = hooks.chooseTexture ? hooks.chooseTexture(slotName)
                                     : AskTextureChoice(this, slotName, KindOf(texture.GetSubTexmap(slot)), imageFolder);
        // A bitmap's image is read first, off the window's thread; the
        // slot gets the bitmap when it is there.
        if (choice && choice->kind == TextureKind::Bitmap) {
            imageFolder = QFileInfo(QString::fromStdString(choice->file)).absolutePath();
            ReadBitmapThenChoose(texture, slot, *choice);
            return std::nullopt;
        }
    }
    if (!choice) return std::nullopt;
    std::string problem;
    const std::optional<Texmap*> made = MakeChosenTexture(*choice, session->Classes(), problem);
    if (!made) ReportProblem(tr("Choose Map"), problem);
    return made;
}

void MainWindow::ReadBitmapThenChoose(MtlBase& texture, int slot, const TextureChoice& choice) {
    MtlBase* owner = &texture;
    loader->Load(choice.file, [this, owner, slot, choice](const CachedImageResult& read) {
        if (!read.image) {
            ReportProblem(tr("Choose Map"), read.error);
            return;
        }
        // The texture may have gone, or be no longer edited, by now.
        const std::vector<ReferenceTarget*>& edited = session->EditedPath();
        if (std::find(edited.begin(), edited.end(), static_cast<ReferenceTarget*>(owner)) == edited.end()) return;
        // `read` holds the image, so the bitmap finds it in the cache.
        readyChoice = choice;
        Run([&] { session->Host().ChooseSubTexture(owner, slot); });
        readyChoice.reset();
    });
}

// What a scene could not load (missing images, unknown classes) is listed
// once, as the scene opens.
void MainWindow::ReportLoadWarnings() {
    const std::vector<std::string>& warnings = session->Warnings();
    if (warnings.empty()) return;
    std::string text = "The scene opened, but not all of it could be loaded:";
    for (const std::string& warning : warnings) text += "\n• " + warning;
    ReportProblem(tr("Open"), text);
}

}  // namespace studio::qt
