#pragma once

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSize>
#include <QTextDocument>
#include <QThreadPool>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "generation/fonts/engraving_font.h"
#include "generation/paths/outline_source.h"
#include "generation/paths/text_paths.h"
#include "generation/paths/toolpath_order.h"
#include "generation/program/engraving_run.h"
#include "generation/program/job_figures.h"
#include "window/layout_dialog.h"
#include "window/preview_image.h"
#include "window/text_edits.h"
#include "window/window_services.h"

class QShortcut;

namespace scrivafresa {

// What the bench around the form chooses for a run; the defaults give the form's own program.
struct RunChoices {
    StrategySettings strategy;
    PathOrder order = PathOrder::AsIs;
    // A controller-ready program; the travel and depth fields are then read strictly.
    std::optional<ControllerWords> controller;
    // With a controller: the em height in steps of the units' decimals; the program is then
    // sized in units and the travel and depth fields are read with decimals.
    std::optional<std::int64_t> textHeight;
    // A program any point of which lies outside it is refused, the memo left as it was.
    std::optional<WorkArea> workArea;
    // With a text height: the tolerance in its steps (0: the units' default) and arcs.
    std::int64_t tolerance = 0;
    bool arcs = false;
    // With a text height: how the text is laid out (排版).
    LayoutChoices layout;
    // With a controller: the machine 路径优化 weighs its moves on, its rapids capped.
    MachineLimits machine;
    // Why the V-carve's inlay cannot be cut as chosen (its depths are in the strategy), or
    // empty; a run is refused with it.
    QString inlayProblem;
};

bool operator==(const RunChoices& a, const RunChoices& b);

// The working window: the text and its font, the scale, the heights and the cutter diameter in,
// the program, its extents and the toolpath drawing out. The controls hold every value; the
// handlers copy values between them and the engraving core.
class TForm1 : public QWidget {
    Q_OBJECT
  public:
    // Outer size of the window, frame included, used to centre it.
    static constexpr QSize kOuterSize{800, 600};
    // The area the controls are laid out in.
    static constexpr QSize kClientSize{792, 566};

    explicit TForm1(WindowServices services = DesktopServices());
    ~TForm1() override;

    QPlainTextEdit* Memo1;
    QPushButton* Generate;
    QLabel* Label1;
    SelectingLineEdit* P1;
    QLabel* Label2;
    SelectingLineEdit* P2;
    PreviewImage* Testo;
    FontDialogSettings FontDialog1;
    QPushButton* Font;
    QLabel* Label3;
    EngravingTextEdit* TestoDaScrivere;
    QGroupBox* GroupBox1;
    QLabel* Label4;
    QLabel* Dimensioni;
    QScrollBar* ScrollBar1;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    SelectingLineEdit* Diametro;
    QPushButton* Salva;
    SaveDialogSettings SaveDialog1;
    QGroupBox* GroupBox2;
    QPlainTextEdit* Memo3;

    void GenerateClick(QObject* sender);
    void FontClick(QObject* sender);
    void ScrollBar1Change(QObject* sender);
    void DiametroChange(QObject* sender);
    void SalvaClick(QObject* sender);
    void FormShow(QObject* sender);

    // Showing the window from hidden first runs FormShow; the first time it is also centred.
    // Inside another window the form is a part of it, and that window does both.
    void setVisible(bool visible) override;

    // A text of lines (多行文本) engraved instead of the edit's own: the edit then shows the lines
    // joined and takes no typing until they are cleared (an empty text clears them).
    void SetLines(const QString& lines);
    const QString& Lines() const { return lines_; }
    // The text a run engraves: the lines, else the edit's.
    std::string EngravedText() const;

    const RunChoices& Choices() const { return choices_; }
    // Choosing a text height zooms the preview to fit: at 1:1 such a text is a few pixels tall.
    void SetChoices(const RunChoices& choices);
    // The last run as the core gave it (its program is also in the memo).
    const EngravingRun& LastRun() const { return lastRun_; }
    // The scale and heights the last run was made with (its travel height is where its tool
    // starts).
    const ProgramSettings& LastSettings() const { return lastSettings_; }
    // The face that engraves the text in the current engraving font.
    FaceInUse EngravingFace();
    // The preview shows the whole toolpath scaled into it, or 1:1.
    void SetPreviewFitToWindow(bool fit);
    bool PreviewFitsWindow() const { return Testo->FitToWindow(); }

    // While a run is on, the form takes no input and Esc cancels it.
    bool Running() const { return running_; }
    // False after a run that was refused or cancelled, until a run succeeds: the memo then
    // holds no program of the text shown.
    bool ProgramSavable() const { return savable_; }
    // Drops the result of the run that is on and leaves the memo and the preview cleared.
    void CancelRun();
    // Returns once every run started is over and its result shown or dropped. The window itself
    // never waits; tests and benchmarks do.
    void WaitForRuns();

  Q_SIGNALS:
    // After every Generate that made a program, and after a font change.
    void RunFinished();
    void FontChanged();
    // A run started or ended, or saving became possible or not.
    void RunStateChanged();
    // A run was refused (its reason in the error box) or cancelled: nothing is shown of it.
    void RunRefused(bool cancelled);
    // The preview was zoomed to fit, or back to 1:1, by the form itself.
    void PreviewFitChanged(bool fit);

  private:
    void BuildControls();
    void ConnectHandlers();
    // Both copies of the engraving font, always together.
    void SetEngravingFont(const EngravingFont& font);
    // The preview pen takes the cutter diameter as typed, read the permissive way.
    void SetPenWidthFromDiametro();
    // A handler that fails shows the failure in the error box; the window stays usable.
    void Handle(QObject* sender, void (TForm1::*handler)(QObject*));

    // Everything a run reads, copied from the controls when Generate is pressed.
    struct RunJob {
        std::string text;
        EngravingFont font;
        ProgramSettings settings;
        RunChoices choices;
    };
    struct RunOutcome {
        EngravingRun run;
        std::string failure;  // the core failed: nothing was engraved
        // The memo's text laid into a document where the run was made, since filling a
        // document line by line costs as much as a V-carve run; it belongs to the window's thread.
        std::unique_ptr<QTextDocument> memo;
    };
    ProgramSettings ReadRunSettings();
    RunOutcome Engrave(const RunJob& job, QThread* windowThread);
    // The memo takes the document the run filled, with the look of its own.
    void ShowInMemo(std::unique_ptr<QTextDocument> document);
    // On the window's thread: shows the run numbered `ticket` unless it was dropped.
    void FinishRun(std::uint64_t ticket, const RunJob& job, RunOutcome outcome);
    void ShowRun(const RunJob& job, EngravingRun run, std::unique_ptr<QTextDocument> memo);
    // A refused or cancelled run: memo, extents and preview cleared, saving refused.
    void RefuseRun(bool cancelled);
    void SetRunning(bool running);
    void SetSavable(bool savable);

    WindowServices services_;
    int pixelsPerInch_;
    // Runs read these away from the window's thread, one run at a time; the window resolves
    // faces with its own source.
    OutlineSource outlines_;
    TextPaths paths_;
    OutlineSource faces_;
    RunChoices choices_;
    QString lines_;
    EngravingRun lastRun_;
    ProgramSettings lastSettings_;
    bool placed_ = false;
    bool running_ = false;
    bool savable_ = true;
    // Numbers the runs; a run whose number is no longer the last was cancelled.
    std::uint64_t runTicket_ = 0;
    QShortcut* cancelKey_ = nullptr;
    // One thread: runs follow one another, since the layout and the outline source serve one
    // at a time. Declared last, so that it is stopped before what its runs use.
    QThreadPool engraver_;
};

}  // namespace scrivafresa
