// What the window remembers between runs (geometry, docks, rollups,
// folders, recent scenes) and the files dropped on it: scenes onto the
// window, images onto map buttons.

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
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

}  // namespace
