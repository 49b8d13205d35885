// The main window's maps: what the map buttons tell, the texture chooser,
// and what a scene could not load.

#include <algorithm>

#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QStatusBar>

#include "studio/qt/button_widgets.h"
#include "studio/qt/main_window.h"
#include "studio/qt/map_slots.h"
#include "studio/qt/missing_images.h"
#include "studio/qt/plain_words.h"
#include "studio/core/undo_stack.h"

namespace studio::qt {

void MainWindow::ShowMapButtons() {
    Texmap* edited = session->Edited();
    if (!edited) return;
    for (int slot = 0; slot < edited->SubTexmapCount(); ++slot) {
        auto* button = dynamic_cast<PushButtonWidget*>(Control(SlotButtonId(slot)));
        if (!button) continue;
        Texmap* map = edited->GetSubTexmap(slot);
        const std::string missing = MissingImageProblem(map);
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
            ReportProblem(tr("Choose Map"), InPlainWords(read.error, FileKind::Image));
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

// What a scene could not load is told once, as the scene opens: its
// missing images each once with the slots that use them, offering to look
// for them in a folder; then anything else (unknown classes).
void MainWindow::ReportLoadWarnings() {
    const std::vector<MissingImage> missing = MissingImagesOf(session->Root());
    const auto aboutMissing = [&](const std::string& warning) {
        return std::any_of(missing.begin(), missing.end(),
                           [&](const MissingImage& m) { return warning.find(m.file) != std::string::npos; });
    };
    std::vector<std::string> others;
    for (const std::string& warning : session->Warnings())
        if (!aboutMissing(warning)) others.push_back(warning);
    if (!missing.empty()) LocateMissingImages(missing);
    if (others.empty()) return;
    std::string text = "The scene opened, but not all of it could be loaded:";
    for (const std::string& warning : others) text += "\n• " + warning;
    ReportProblem(tr("Open"), text);
}

void MainWindow::LocateMissingImages(const std::vector<MissingImage>& missing) {
    QString text = missing.size() == 1 ? tr("The scene opened, but an image file is missing:")
                                       : tr("The scene opened, but %1 image files are missing:").arg(missing.size());
    for (const MissingImage& image : missing) {
        QStringList slots;
        for (const std::string& slot : image.usedBy) slots << QString::fromStdString(slot);
        text += QStringLiteral("\n\n• %1 (%2)\n   %3")
                    .arg(QFileInfo(QString::fromStdString(image.file)).fileName(), slots.join(QStringLiteral(", ")),
                         QString::fromStdString(image.file));
    }
    text += tr("\n\nLocate… looks for them by name in a folder you choose.");
    statusBar()->showMessage(tr("Missing images: %1").arg(missing.size()), 10000);
    const QString folder = hooks.locateImages ? hooks.locateImages(text) : AskForImageFolder(text);
    if (folder.isEmpty()) return;
    int found = 0;
    Run([&] {
        UndoStack& undo = TheUndoStack();
        undo.Begin();
        found = RelinkMissingImages(session->Root(), folder.toStdString());
        undo.Accept("Locate Images");
    });
    const std::size_t left = MissingImagesOf(session->Root()).size();
    statusBar()->showMessage(tr("Found %1 of %2 missing images in %3%4")
                                 .arg(found)
                                 .arg(missing.size())
                                 .arg(folder, left ? tr("; %1 still missing").arg(left) : QString()),
                             10000);
}

QString MainWindow::AskForImageFolder(const QString& text) {
    QMessageBox box(QMessageBox::Warning, tr("Missing Images"), text, QMessageBox::Close, this);
    box.setTextFormat(Qt::PlainText);
    QPushButton* locate = box.addButton(tr("Locate…"), QMessageBox::AcceptRole);
    box.setDefaultButton(locate);
    box.exec();
    if (box.clickedButton() != locate) return {};
    return QFileDialog::getExistingDirectory(this, tr("Folder of the Missing Images"),
                                             sceneFolder.isEmpty() ? imageFolder : sceneFolder);
}

}  // namespace studio::qt
