// The main window's maps: what the map buttons tell, the texture chooser,
// and what a scene could not load.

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
    const QString slotName = QString::fromStdString(texture.GetSubTexmapSlotName(slot).str());
    const std::optional<TextureChoice> choice =
        hooks.chooseTexture ? hooks.chooseTexture(slotName)
                            : AskTextureChoice(this, slotName, KindOf(texture.GetSubTexmap(slot)));
    if (!choice) return std::nullopt;
    std::string problem;
    const std::optional<Texmap*> made = MakeChosenTexture(*choice, session->Classes(), problem);
    if (!made) ReportProblem(tr("Choose Map"), problem);
    return made;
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
