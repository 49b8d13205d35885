#pragma once

// TintoraDlg: the editor of one TintoraMap inside the host's material editor.

#include "host/ui.h"
#include "texture/param_table.h"

class TintoraMap;

class TintoraDlg : public ParamEditor {
public:
    TintoraDlg(HWND editorWindow, IMtlEditorHost* params, TintoraMap* map);

    Class_ID ClassID() override;
    void SetEditedMap(ReferenceTarget* texture) override;
    ReferenceTarget* GetEditedMap() override;
    void ChangeTime(TimeValue t) override;
    void Reload() override;
    void DeleteThis() override;
    void Activate(BOOL on) override;

    /// The texture changed: unless the change comes from this editor's own
    /// message handling, reload the controls at the next paint.
    void TextureChanged();
    /// Shows the texture's current values in every control.
    void Refresh();
    /// Labels the twelve sub-texture buttons after the slots' contents.
    void UpdateButtonLabels();
    /// The texture is being destroyed: drop the link to it. Messages that
    /// reach the editor afterwards change nothing.
    void TextureDeleted();
    /// Makes this editor the one its texture tells of changes.
    void LinkToMap();

    /// Handles every message of the parameter rollup.
    INT_PTR PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    /// The parameter rollup's window procedure: finds the editor through the
    /// window's user data and runs PanelProc with `inHandler` set.
    static INT_PTR PanelThunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    ~TintoraDlg() override;

    /// Undoes LinkToMap; `map` is null afterwards.
    void UnlinkFromMap();

    void SetupControls(HWND window);
    void Command(HWND window, int id, int code);
    void SpinnerChanged(int spinnerId);
    void SwatchChanged(int complete);
    void ResetCommand(HWND window);

    HWND editorWindow;
    IMtlEditorHost* params;
    HWND paramPanel = nullptr;
    HWND aboutPanel = nullptr;
    TimeValue curTime = 0;
    int inHandler = 0;
    int valid = 0;
    IColorSwatch* sourceSwatch = nullptr;
    TintoraMap* map;
    /// Several editors may be opened on one texture; the texture names the
    /// newest, and each names the one opened before it, so that whichever
    /// goes first leaves no link behind.
    TintoraDlg* olderEditor = nullptr;
    /// The spinners of each parameter, as its row in the parameter table
    /// lists them; null where it has none.
    ISpinnerControl* spinners[TINTORA_NUM_PARAMS][2] = {};
};
