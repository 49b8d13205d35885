// What the window remembers between runs (geometry, docks, rollups,
// folders, recent scenes) and the files dropped on it: scenes onto the
// window, images onto map buttons.

#include <array>
#include <fstream>
#include <sstream>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "resources/tintora_ids.h"
#include "studio/render/image_file.h"
#include "studio/textures/bitmap_texture.h"
#include "tests/support/temp_dir.h"
#include "window_fixture.h"

namespace {

class StudioWindowConventionsTest : public StudioWindowTest {
protected:
    void SetUp() override {
        StudioWindowTest::SetUp();
        ImageBuffer image(2, 2);
        ASSERT_EQ(WriteImage(Path("photo.png").toStdString(), image), "");
    }
    QString Path(const char* name) const { return QString::fromStdString((folder.path / name).string()); }
    QString SettingsFile() const { return Path("settings.ini"); }
    void SaveAs(const QString& path) {
        window->Hooks().saveFile = [path] { return path; };
        ASSERT_TRUE(window->SaveSceneAs());
    }
    /// Drags `file` over the window to `at` (window pixels) and drops it
    /// there; whether the window took it.
    bool Drop(const QString& file, QPoint at) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(window.get(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(window.get(), &move);
        if (!move.isAccepted()) return false;
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(window.get(), &drop);
        QTest::qWait(10);  // the drop is acted on once it is over
        WaitForImages();
        return drop.isAccepted();
    }
    QPoint CentreOf(int controlId) const {
        QWidget* control = Widget(controlId);
        return control->mapTo(window.get(), control->rect().center());
    }
    Texmap* Slot(int slot) const { return window->Session().Root()->GetSubTexmap(slot); }

    test_support::TempDir folder;
};

// Size, docks, rollups, folders and recent scenes come back in the next run.
TEST_F(StudioWindowConventionsTest, TheNextRunRestoresWhatThisOneLeft) {
    window->RememberSettings(SettingsFile());
    window->resize(900, 820);
    window->ImagePreviewDock()->hide();
    studio::qt::RollupPanel* about = window->Rollups().Panels().front();
    ASSERT_TRUE(about->Expanded());
    about->SetExpanded(false);
    SaveAs(Path("first.tnts"));
    SaveAs(Path("second.tnts"));

    OpenWindow();
    EXPECT_TRUE(window->RecentScenes().isEmpty()) << "a window that is not told to remember starts afresh";
    window->RememberSettings(SettingsFile());
    EXPECT_EQ(window->size(), QSize(900, 820));
    EXPECT_FALSE(window->ImagePreviewDock()->isVisible());
    EXPECT_FALSE(window->Rollups().Panels().front()->Expanded());
    EXPECT_EQ(window->RecentScenes(), (QStringList{Path("second.tnts"), Path("first.tnts")}));
    EXPECT_EQ(window->SceneDialogStart(), QString::fromStdString(folder.path.string()));
}

// File ▸ Open Recent opens a scene of the list; one that is gone leaves it.
TEST_F(StudioWindowConventionsTest, OpenRecentOpensAndForgetsWhatIsGone) {
    SaveAs(Path("kept.tnts"));
    SaveAs(Path("gone.tnts"));
    std::filesystem::remove(Path("gone.tnts").toStdString());
    ASSERT_TRUE(window->NewScene());
    window->Hooks().warning = [](const QString&, const QString&) {};
    const auto choose = [this](const QString& name) {
        Q_EMIT window->RecentMenu()->aboutToShow();
        for (QAction* action : window->RecentMenu()->actions())
            if (action->text().contains(name)) return action->trigger();
        ADD_FAILURE() << "no " << name.toStdString() << " in Open Recent";
    };
    choose(QStringLiteral("kept.tnts"));
    EXPECT_EQ(QString::fromStdString(window->Session().Path()), Path("kept.tnts"));
    choose(QStringLiteral("gone.tnts"));
    EXPECT_EQ(window->RecentScenes(), QStringList{Path("kept.tnts")});
}

// An image dropped on a map button becomes its bitmap, one undo step; a
// scene dropped on the window opens; an image dropped elsewhere is refused.
TEST_F(StudioWindowConventionsTest, DroppedFilesOpenOrBecomeBitmaps) {
    ASSERT_TRUE(Drop(Path("photo.png"), CentreOf(IDC_SAT_GAIN_MAP)));
    auto* bitmap = dynamic_cast<BitmapTex*>(Slot(MAP_SAT_GAIN));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->FileName(), Path("photo.png").toStdString());
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"Sat Gain Map: Bitmap"});

    EXPECT_FALSE(Drop(Path("photo.png"), CentreOf(IDC_INVERT)));
    EXPECT_EQ(UndoNames().size(), 1u);

    SaveAs(Path("dropped.tnts"));
    ASSERT_TRUE(window->NewScene());
    ASSERT_TRUE(Drop(Path("dropped.tnts"), CentreOf(IDC_INVERT)));
    EXPECT_EQ(QString::fromStdString(window->Session().Path()), Path("dropped.tnts"));
    ASSERT_NE(dynamic_cast<BitmapTex*>(Slot(MAP_SAT_GAIN)), nullptr);
}

// File ▸ Export LUT… writes the look at the current frame as a .cube (the
// look edited keeps its source), and refuses a look with a map in another slot.
TEST_F(StudioWindowConventionsTest, ExportLutWritesTheLookOrRefusesAMap) {
    window->Hooks().chooseTexture = [](const QString&) {
        return std::optional(studio::qt::TextureChoice{studio::qt::TextureKind::Checker, {}});
    };
    QTest::mouseClick(Widget(IDC_SOURCE_MAP)->findChild<QPushButton*>(), Qt::LeftButton);
    Texmap* source = Slot(MAP_SOURCE);
    ASSERT_NE(source, nullptr);
    ClickCheckBox(IDC_INVERT);
    window->Hooks().exportLut = [this] { return std::optional(std::pair{Path("look"), 2}); };
    ASSERT_TRUE(window->ExportLut());
    EXPECT_EQ(Slot(MAP_SOURCE), source);
    std::ifstream cube((folder.path / "look.cube").string());
    std::string text((std::istreambuf_iterator<char>(cube)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("LUT_3D_SIZE 2"), std::string::npos) << text;
    // Inverted: black gives (near) white first, white (near) black last.
    std::vector<std::array<float, 3>> nodes;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::array<float, 3> rgb{};
        if (std::istringstream(line) >> rgb[0] >> rgb[1] >> rgb[2]) nodes.push_back(rgb);
    }
    ASSERT_EQ(nodes.size(), 8u) << text;
    for (const float v : nodes.front()) EXPECT_GT(v, 0.99f);
    for (const float v : nodes.back()) EXPECT_LT(v, 0.01f);

    std::vector<QString> warned;
    window->Hooks().warning = [&](const QString&, const QString& said) { warned.push_back(said); };
    QTest::mouseClick(Widget(IDC_SAT_GAIN_MAP)->findChild<QPushButton*>(), Qt::LeftButton);
    window->Hooks().exportLut = [this] { return std::optional(std::pair{Path("refused.cube"), 2}); };
    EXPECT_FALSE(window->ExportLut());
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_TRUE(warned[0].contains("Sat Gain Map")) << warned[0].toStdString();
    EXPECT_FALSE(std::filesystem::exists(folder.path / "refused.cube"));
}

}  // namespace
