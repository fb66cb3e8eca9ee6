#pragma once

#include <QMainWindow>
#include <QSize>
#include <functional>
#include <string>

#include "window/inlay_dialog.h"
#include "window/layout_dialog.h"
#include "window/machine_settings.h"
#include "window/main_window.h"
#include "window/multi_line_text.h"
#include "window/status_figure.h"
#include "window/window_services.h"

class QAction;
class QActionGroup;
class QMenu;
namespace scrivafresa {

class BatchDialog;

// The window a machinist works in: the form, unchanged, between a menu bar and a status bar.
// The menus choose the strategy, the order and the machine; the status bar says what a run
// engraves with and what it costs.
class BenchWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit BenchWindow(WindowServices services = DesktopServices());
    ~BenchWindow() override;

    TForm1* Form1;

    // 文件
    QAction* SaveProgram;
    QAction* ExportSvg;
    QAction* BatchItem;
    QAction* Quit;
    // 加工
    QAction* GenerateProgram;
    QAction* Outline;
    QAction* Centerline;
    QAction* VCarve;
    QAction* Fill;
    QAction* ShortOrder;
    QAction* MachineSettingsItem;
    // 文件 › 多行文本…, 清除多行文本; 加工 › 排版…
    QAction* LinesItem;
    QAction* ClearLinesItem;
    QAction* LayoutItem;
    // 加工 › V 雕 镶嵌…
    QAction* InlayItem;
    // 视图
    QAction* FitToWindow;
    // 帮助
    QAction* About;

    // The status bar, one place a figure: the units, the job's width and height, its lengths
    // and time, what was left out, the face that engraves, an unshaped script, a run that is on.
    StatusFigure* Units;
    StatusFigure* JobSize;
    StatusFigure* Job;
    StatusFigure* LeftOut;
    StatusFigure* Face;
    StatusFigure* Unshaped;
    StatusFigure* Busy;

    // The size of the whole window with both bars, frame included, that it is centred on.
    QSize OuterSize() const;

    const MachineSettings& Settings() const { return settings_; }
    // Takes the settings for the next runs and keeps them for the next start.
    void SetSettings(const MachineSettings& settings);

    // Runs the settings dialog; true when it was accepted. Tests answer it in place.
    std::function<bool(MachineSettingsDialog&)> runSettingsDialog;
    // Runs the batch dialog. Tests answer it in place.
    std::function<void(BatchDialog&)> runBatchDialog;
    // Run the text of lines and the layout dialogs; true when accepted. Tests answer them in
    // place.
    std::function<bool(MultiLineTextDialog&)> runLinesDialog;
    std::function<bool(LayoutDialog&)> runLayoutDialog;
    const LayoutChoices& Layout() const { return layout_; }
    void SetLayout(const LayoutChoices& layout);
    // Runs the inlay dialog; true when accepted. Tests answer it in place.
    std::function<bool(InlayDialog&)> runInlayDialog;
    const InlayChoices& Inlaying() const { return inlay_; }
    // Takes the choices for the next runs and keeps them for the next start.
    void SetInlay(const InlayChoices& inlay);
    // Shows the about box's text.
    std::function<void(QWidget*, const QString&)> showAbout;

    // The about box's text: name, version, the libraries used.
    static QString AboutText();

    void setVisible(bool visible) override;

  private:
    void BuildMenus();
    void BuildStatusBar();
    void UpdateChoices();
    void ShowRunFigures();
    void ClearRunFigures(bool cancelled);
    // While a run is on, nothing that starts or saves one can be chosen.
    void ShowRunState();
    void ShowFace();
    void OpenMachineSettings();
    void KeepRunHeights();
    void ExportSvgClick();
    void OpenBatch();
    void BuildLayoutItems(QMenu* file, QMenu* machining);
    void OpenLines();
    void OpenLayout();
    void BuildInlayItem(QMenu* machining);
    void OpenInlay();

    WindowServices services_;
    MachineSettings settings_;
    LayoutChoices layout_;
    InlayChoices inlay_;
    SaveDialogSettings svgDialog_;
    bool ran_ = false;
    double lastVBitAngle_ = 0;  // the V-bit of the last run; 0 for the other strategies
    double lastTipWidth_ = 0;   // and its flat tip
    bool placed_ = false;
};

// The status bar's words for a script the layout does not shape (its English name), or empty.
QString UnshapedScriptNotice(const std::string& script);

}  // namespace scrivafresa
