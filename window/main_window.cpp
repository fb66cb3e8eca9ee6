/*
 * Runs the engraving window: it builds fixed-position controls, reads the text, font, scale and
 * height fields into a run job, and engraves it either on the window thread or on a single worker
 * thread whose result comes back through a queued call. Each run takes a number from runTicket_,
 * and FinishRun drops any result whose number is no longer the latest; this is how Escape cancels.
 * A finished run is checked for a problem, too many points and the work area before the memo,
 * preview and extents are shown and saving is enabled. Any refusal clears them and emits
 * RunRefused. Button and field handlers go through Handle, which turns a thrown std::exception
 * into an error shown by the services.
 */
#include "window/main_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QPlainTextDocumentLayout>
#include <QScreen>
#include <QShortcut>
#include <QThread>
#include <array>
#include <cmath>
#include <exception>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "generation/program/height_rules.h"
#include "generation/program/numbers.h"
#include "window/field_heights.h"
#include "window/font_conversion.h"
#include "window/multi_line_text.h"
#include "window/program_file.h"
#include "window/scale_scroll_bar.h"
#include "window/screen_centre.h"
#include "window/splash.h"
#include "window/window_wording.h"

namespace scrivafresa {
namespace {

// The window's own face. "宋体" is a Song face; AR PL UMing is the Song (Ming) face that every
// machine has here.
const QString kSongFace = QStringLiteral("宋体");
const QString kInstalledSongFace = QStringLiteral("AR PL UMing CN");
// A pixel size rather than a point size, so the window's text keeps the same pixel height whatever
// the screen's dpi.
constexpr int kWindowFontPixels = 12;

// The Song face first, then the installed one in its place; the application's own table of
// substitutions, which other widgets' fonts read too, stays as it was.
QFont SongFont() {
    QFont font;
    font.setFamilies({kSongFace, kInstalledSongFace});
    font.setPixelSize(kWindowFontPixels);
    return font;
}

int ScreenPixelsPerInch() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 0;
    return dpi > 0 ? dpi : 96;
}

// A non-owning view into the array's bytes: it is valid only while `bytes` lives. Callers either
// keep the QByteArray in a named local, as ReadRunSettings does, or use the view within the same
// full expression.
std::string_view View(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// Labels take the size their caption needs, from their place in the layout.
QLabel* PlacedLabel(QWidget* parent, const QString& caption, int left, int top) {
    auto* label = new QLabel(caption, parent);
    label->move(left, top);
    // No size is ever set on these labels, so adjustSize is what gives them a width and height to
    // fit the caption.
    label->adjustSize();
    return label;
}

// Lines wrap at the widget's width, so there is never a horizontal scroll bar. Only the vertical
// policy differs between the memos.
QPlainTextEdit* Memo(QWidget* parent, Qt::ScrollBarPolicy vertical) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setVerticalScrollBarPolicy(vertical);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Reached by the mouse only: Tab goes past the memos.
    memo->setFocusPolicy(Qt::ClickFocus);
    // Once a click has focused the memo, Tab moves on instead of typing a tab character.
    memo->setTabChangesFocus(true);
    return memo;
}

QPushButton* Button(QWidget* parent, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    // Enter presses the button that has the focus; no button is the window's default.
    button->setAutoDefault(true);
    return button;
}

// The lines shown in Memo3, joined with newlines; the empty entry gives the blank line before the
// tip.
const QStringList kInstructions = {
    QStringLiteral("1）输入文本"),
    QStringLiteral("2）更改字体"),
    QStringLiteral("3）按按钮生成"),
    QStringLiteral("4）保存的程序生成"),
    QString(),
    QStringLiteral("小提示"),
    QStringLiteral("需要改变生成的文字大小？预览"),
    QStringLiteral("增加和缩小字体大小从100到1"),
};

// A field's problem in its tool tip and its text in red; no problem restores it.
void ShowFieldProblem(QLineEdit* field, const QString& problem) {
    field->setToolTip(problem);
    QPalette palette = field->palette();
    // The normal colour comes from the application palette for this widget, not from the field's
    // current palette. Otherwise a field once turned red would stay red after its problem was
    // cleared.
    palette.setColor(QPalette::Text, problem.isEmpty()
                                         ? QApplication::palette(field).color(QPalette::Text)
                                         : QColor(0xC0, 0x00, 0x00));
    field->setPalette(palette);
}

// A height that runs but deserves a word: in the field's tool tip, its text left as it is.
void ShowFieldWarning(QLineEdit* field, const QString& warning) {
    // An empty warning leaves the tooltip alone. ReadRunSettings calls this only after
    // RefuseAtHeightFields has passed, so a warning never hides a problem.
    if (!warning.isEmpty()) field->setToolTip(warning);
}

// Both heights' problems at their fields; the first one refuses the run.
void RefuseAtHeightFields(QLineEdit* travelField, const QString& travelProblem,
                          QLineEdit* depthField, const QString& depthProblem) {
    // Both fields are marked before anything is thrown, so a field that was corrected loses its
    // red even while the other still fails. When both fail, the travel height's problem is the
    // message; the exception reaches Handle through GenerateClick's rethrow.
    ShowFieldProblem(travelField, travelProblem);
    ShowFieldProblem(depthField, depthProblem);
    if (!travelProblem.isEmpty() || !depthProblem.isEmpty())
        throw std::runtime_error(
            (travelProblem.isEmpty() ? depthProblem : travelProblem).toStdString());
}

}  // namespace

// Every member is compared one by one. A member added to RunChoices must be added here too, or a
// change to it alone compares equal.
bool operator==(const RunChoices& a, const RunChoices& b) {
    return a.strategy == b.strategy && a.order == b.order && a.controller == b.controller &&
           a.textHeight == b.textHeight && a.workArea == b.workArea && a.tolerance == b.tolerance &&
           a.arcs == b.arcs && a.layout == b.layout && a.machine == b.machine &&
           a.inlayProblem == b.inlayProblem;
}

TForm1::TForm1(WindowServices services)
    : QWidget(nullptr), services_(std::move(services)), pixelsPerInch_(ScreenPixelsPerInch()) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Programma per trasformare scritte TTF in programmi GCode"));
    setFont(SongFont());
    resize(kClientSize);
    // BuildControls must come first: the font and pen width below are set on TestoDaScrivere and
    // Testo, which it creates.
    BuildControls();

    EngravingFont font;
    font.Name = "Verdana";
    // 36 points, converted to a height at this screen's dpi.
    font.Height = HeightFromPoints(36, pixelsPerInch_);
    font.Charset = kGb2312Charset;  // taken over from the window's font
    font.Color = kColorRed;
    TestoDaScrivere->SetTextFont(font);
    // The pen width comes from Diametro's starting text, "1".
    SetPenWidthFromDiametro();
    Testo->SetCanvasFont(font);

    // SaveDialog1 holds only the save dialog's settings. services_.chooseSavePath receives it and
    // fills in fileName, which SalvaClick then reads.
    SaveDialog1.title = QStringLiteral("保存 程序 GCode");
    SaveDialog1.nameFilters = {QStringLiteral("File GCode standard (*.gc)"),
                               QStringLiteral("Tutti i file (*)")};
    SaveDialog1.defaultSuffix = QStringLiteral("gc");
    SaveDialog1.selectedNameFilter = SaveDialog1.nameFilters.front();

    // One worker thread: two runs never use outlines_ and paths_ at once. A new run started while
    // a cancelled one is still working waits in the pool's queue until that one ends.
    engraver_.setMaxThreadCount(1);
    cancelKey_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    cancelKey_->setContext(Qt::WindowShortcut);
    // Escape is live only while a run is on; SetRunning switches it.
    cancelKey_->setEnabled(false);
    connect(cancelKey_, &QShortcut::activated, this, &TForm1::CancelRun);

    ConnectHandlers();
    TestoDaScrivere->setFocus(Qt::ActiveWindowFocusReason);
    // With the placeholder selected, the first keystroke replaces it.
    TestoDaScrivere->selectAll();
}

TForm1::~TForm1() {
    // A run still on reads the core objects this window owns.
    engraver_.waitForDone();
    // SetRunning(true) pushed a busy cursor. If the window goes while a run is on, it is popped
    // here so the application's override cursors stay balanced.
    if (running_) QApplication::restoreOverrideCursor();
}

void TForm1::BuildControls() {
    Label3 = PlacedLabel(this, QStringLiteral("文本"), 7, 7);
    TestoDaScrivere = new EngravingTextEdit(QStringLiteral("在这里输入要雕刻的文字"), this);
    TestoDaScrivere->setGeometry(38, 7, 739, 104);
    // A run engraves at most 255 characters; the edit takes no more.
    TestoDaScrivere->SetMaxCharacters(255);

    Label5 = PlacedLabel(this, QStringLiteral("尺寸"), 52, 114);
    // Shows the scale's value; it starts at "100" to match setValue(100), and ScrollBar1Change
    // keeps it in step.
    Label6 = PlacedLabel(this, QStringLiteral("100"), 124, 114);
    ScrollBar1 = new ScaleScrollBar(this);
    ScrollBar1->setGeometry(152, 114, 113, 17);
    ScrollBar1->setRange(kMinScale, kMaxScale);
    ScrollBar1->setValue(100);
    ScrollBar1->setSingleStep(1);
    // The page step equals the single step, so a click in the trough moves the scale by one, just
    // as the arrows do.
    ScrollBar1->setPageStep(1);

    Font = Button(this, QStringLiteral("更改字体"));
    Font->setGeometry(280, 119, 256, 26);
    Generate = Button(this, QStringLiteral("生成"));
    Generate->setGeometry(544, 117, 241, 28);
    // Its own font, the window's face in teal.
    Generate->setFont(SongFont());
    QPalette teal = Generate->palette();
    // Greyed like the other buttons while a run holds the form.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        teal.setColor(group, QPalette::ButtonText, QColor(0x00, 0x80, 0x80));
    Generate->setPalette(teal);

    Memo1 = Memo(this, Qt::ScrollBarAlwaysOn);
    Memo1->setGeometry(47, 141, 226, 188);
    Salva = Button(this, QStringLiteral("保存 生成 GCode"));
    Salva->setGeometry(45, 333, 228, 20);

    Label7 = PlacedLabel(this, QStringLiteral("铣刀直径："), 292, 197);
    Diametro = new SelectingLineEdit(QStringLiteral("1"), this);
    Diametro->setGeometry(396, 197, 39, 21);
    Label1 = PlacedLabel(this, QStringLiteral("Z 位移"), 292, 231);
    P1 = new SelectingLineEdit(QStringLiteral("2"), this);
    P1->setGeometry(396, 231, 39, 21);
    Label2 = PlacedLabel(this, QStringLiteral("Z 雕刻深度"), 292, 264);
    P2 = new SelectingLineEdit(QStringLiteral("-1"), this);
    P2->setGeometry(396, 265, 39, 21);

    GroupBox1 = new QGroupBox(QStringLiteral("材料尺寸"), this);
    GroupBox1->setGeometry(289, 293, 496, 60);
    Label4 = PlacedLabel(GroupBox1, QStringLiteral("该物质的尺寸？可以推导出切口以上零点"), 7, 20);
    // Left empty until ShowRun writes the run's extents into it.
    Dimensioni = PlacedLabel(GroupBox1, QString(), 7, 39);

    GroupBox2 = new QGroupBox(QStringLiteral("简要说明："), this);
    GroupBox2->setGeometry(456, 152, 329, 145);
    Memo3 = Memo(GroupBox2, Qt::ScrollBarAlwaysOff);
    Memo3->setGeometry(8, 16, 313, 121);
    Memo3->setPlainText(kInstructions.join(QLatin1Char('\n')));

    Testo = new PreviewImage(this);
    Testo->setGeometry(7, 359, PreviewImage::kWidth, PreviewImage::kHeight);

    // Each control is chained to the one before it. The memos are left out because they take focus
    // by click only.
    const std::array<QWidget*, 8> tabOrder = {TestoDaScrivere, ScrollBar1, Font, Generate,
                                              Diametro,        P1,         P2,   Salva};
    for (std::size_t i = 1; i < tabOrder.size(); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void TForm1::ConnectHandlers() {
    // Every handler goes through Handle, so an exception never escapes into the event loop.
    // Diametro's textChanged fires on each keystroke, so the pen width follows the typing.
    connect(Generate, &QPushButton::clicked, this,
            [this] { Handle(Generate, &TForm1::GenerateClick); });
    connect(Font, &QPushButton::clicked, this, [this] { Handle(Font, &TForm1::FontClick); });
    connect(Salva, &QPushButton::clicked, this, [this] { Handle(Salva, &TForm1::SalvaClick); });
    connect(ScrollBar1, &QScrollBar::valueChanged, this,
            [this] { Handle(ScrollBar1, &TForm1::ScrollBar1Change); });
    connect(Diametro, &QLineEdit::textChanged, this,
            [this] { Handle(Diametro, &TForm1::DiametroChange); });
}

// Calls the handler with the sender. A std::exception's text is decoded from the local 8-bit
// encoding and shown through services_.showError. Other exception types are not caught here.
void TForm1::Handle(QObject* sender, void (TForm1::*handler)(QObject*)) {
    try {
        (this->*handler)(sender);
    } catch (const std::exception& failure) {
        services_.showError(this, QString::fromLocal8Bit(failure.what()));
    }
}

// The edit and the canvas always get the same font. A run reads the canvas's copy.
void TForm1::SetEngravingFont(const EngravingFont& font) {
    TestoDaScrivere->SetTextFont(font);
    Testo->SetCanvasFont(font);
}

void TForm1::SetPenWidthFromDiametro() {
    // The temporary UTF-8 array lives until the end of this full expression, so the view stays
    // valid for the whole ReadWholeNumber call.
    Testo->SetPenWidth(ReadWholeNumber(View(Diametro->text().toUtf8())));
}

// Picks one of four height readings from whether a controller program is on, whether a text height
// is set, and the units. It throws on any refused height, with the fields already marked.
ProgramSettings TForm1::ReadRunSettings() {
    const QByteArray travel = P1->text().toUtf8();
    const QByteArray depth = P2->text().toUtf8();
    ProgramSettings settings;
    settings.scale = ScrollBar1->value();
    settings.machine = choices_.machine;
    // Under V-carve the depth field counts only where something is cut at it.
    const bool depthUsed =
        CutsAtEngravingDepth(choices_.strategy, EngravedText(), Testo->CanvasFont());
    // Without a controller, the program counts as millimetres.
    const ProgramUnits units =
        choices_.controller ? choices_.controller->units : ProgramUnits::Millimetres;
    switch (
        ScaleOfHeights(choices_.controller.has_value(), choices_.textHeight.has_value(), units)) {
        case HeightScale::Units: {
            // RefuseAtHeightFields throws on any problem before unitSize is written. By the time
            // tolerance and arcs are attached, the size has read well.
            const UnitHeights heights =
                ReadUnitHeights(View(travel), View(depth), *choices_.textHeight, units, depthUsed);
            RefuseAtHeightFields(P1, heights.travelProblem, P2, heights.depthProblem);
            ShowFieldWarning(P2, heights.depthWarning);
            settings.unitSize = heights.size;
            settings.unitSize->tolerance = choices_.tolerance;
            settings.unitSize->arcs = choices_.arcs;
            break;
        }
        // Inch programs have no pixel scale. They are refused outright, and no field is marked.
        case HeightScale::InchesNeedTextHeight:
            throw std::runtime_error(InchNeedsTextHeightText().toStdString());
        case HeightScale::ControllerPixels: {
            // A controller runs the program as it is: refused here rather than cut wrongly.
            const FieldHeights heights = ReadFieldHeights(View(travel), View(depth), depthUsed);
            RefuseAtHeightFields(P1, heights.travelProblem, P2, heights.depthProblem);
            ShowFieldWarning(P2, heights.depthWarning);
            settings.travelHeight = heights.travel;
            settings.engravingDepth = heights.depth;
            break;
        }
        case HeightScale::BarePixels:
            // The bare pixel scale reads both fields as whole numbers, with no check and no
            // refusal.
            settings.travelHeight = ReadWholeNumber(View(travel));
            settings.engravingDepth = ReadWholeNumber(View(depth));
            break;
    }
    return settings;
}

// The checks run in order: heights, layout, inlay, then Fill. Any throw up to the repaint clears
// the last run through RefuseRun(false) and is rethrown for Handle to show.
void TForm1::GenerateClick(QObject*) {
    if (running_) return;
    RunJob job;
    try {
        job.settings = ReadRunSettings();
        job.text = EngravedText();
        job.font = Testo->CanvasFont();
        job.choices = choices_;
        if (const QString problem =
                LayoutRunProblem(job.text, choices_.layout, job.settings.unitSize.has_value(),
                                 choices_.workArea.has_value());
            !problem.isEmpty())
            throw std::runtime_error(problem.toStdString());
        if (!choices_.inlayProblem.isEmpty())
            throw std::runtime_error(choices_.inlayProblem.toStdString());
        // The scan lines are spaced in program units: a pixel-scale run has none.
        if (choices_.strategy.strategy == Strategy::Fill && !job.settings.unitSize)
            throw std::runtime_error(
                "填充需要文字高度：请在“机床设置”中打开控制器程序并设定文字高度");

        Memo1->clear();
        Dimensioni->clear();
        Testo->ClearPreview();
        // The emptied memo and the cleared preview reach the screen before the run.
        repaint();
    } catch (...) {
        // Whatever stopped the run, the last program no longer stands for the text.
        RefuseRun(false);
        throw;
    }

    // Numbered on both paths, so a cancel or a newer run can always tell this run is stale.
    const std::uint64_t ticket = ++runTicket_;
    if (!services_.engraveAside) {
        // Without an aside engraver, the run is done and shown right here. The window thread is
        // also the target thread, so Engrave's moveToThread changes nothing.
        FinishRun(ticket, job, Engrave(job, thread()));
        return;
    }
    // The window stays live while the core works; the result comes back through the event loop.
    SetRunning(true);
    // The lambda holds its own copy of the job. `this` stays valid because the destructor waits
    // for the pool. atRunStart runs on the worker thread, before the engraving.
    engraver_.start([this, ticket, job, windowThread = thread()] {
        if (services_.atRunStart) services_.atRunStart();
        // The outcome is kept in a shared_ptr so the queued lambda can be copied even though
        // RunOutcome holds a unique_ptr memo.
        auto outcome = std::make_shared<RunOutcome>(Engrave(job, windowThread));
        // Queued: FinishRun runs on the window thread, from its event loop.
        QMetaObject::invokeMethod(
            this, [this, ticket, job, outcome] { FinishRun(ticket, job, std::move(*outcome)); },
            Qt::QueuedConnection);
    });
}

// Runs on either thread. An exception is turned into outcome.failure text rather than thrown
// across threads.
TForm1::RunOutcome TForm1::Engrave(const RunJob& job, QThread* windowThread) {
    RunOutcome outcome;
    try {
        outcome.run = EngraveText(outlines_, paths_, job.text, job.font, job.settings,
                                  job.choices.strategy, job.choices.controller, job.choices.order,
                                  LayoutSettingsOf(job.choices.layout, job.settings.unitSize));
        // The memo document is built only for a clean run; ShowRun refuses any other run before it
        // reaches the memo. The document is created on the engraving thread and moved to the
        // window's thread, because ShowInMemo parents it to Memo1 there.
        if (outcome.run.problem.empty() && outcome.run.tooComplexBeyond == 0) {
            outcome.memo = std::make_unique<QTextDocument>();
            outcome.memo->setPlainText(MemoTextOf(outcome.run.program.text));
            outcome.memo->moveToThread(windowThread);
        }
    } catch (const std::exception& failure) {
        outcome.failure = failure.what();
    }
    return outcome;
}

void TForm1::FinishRun(std::uint64_t ticket, const RunJob& job, RunOutcome outcome) {
    // A cancelled run's result is dropped: the core offers no way to stop it sooner.
    if (ticket != runTicket_) return;
    SetRunning(false);
    try {
        if (!outcome.failure.empty())
            throw std::runtime_error(RunFailureText(outcome.failure).toStdString());
        ShowRun(job, std::move(outcome.run), std::move(outcome.memo));
    } catch (const std::exception& failure) {
        // The form is cleared before the error is shown, so the message never sits beside an old
        // program.
        RefuseRun(false);
        services_.showError(this, QString::fromLocal8Bit(failure.what()));
    }
}

// The problem, the point count and the work area are all checked before anything is shown. A
// refused run therefore leaves the form as GenerateClick cleared it. A run with more than 5000
// points is reported with 5000 in place of %1.
void TForm1::ShowRun(const RunJob& job, EngravingRun run, std::unique_ptr<QTextDocument> memo) {
    if (!run.problem.empty())
        throw std::runtime_error(
            RunProblemText(run, job.choices.strategy.inlay != Inlay::None).toStdString());
    if (run.tooComplexBeyond > 0)
        throw std::runtime_error(
            QStringLiteral("文字的轮廓太复杂（超过 %1 个点），没有雕刻任何内容")
                .arg(run.tooComplexBeyond)
                .toStdString());
    const EngravingProgram& program = run.program;
    const JobExtents extents = MeasureExtents(program);
    if (job.choices.workArea) {
        if (!FitsWorkArea(extents, *job.choices.workArea))
            throw std::runtime_error(WorkAreaText(extents, *job.choices.workArea).toStdString());
    }

    ShowInMemo(std::move(memo));
    // Zoomed to fit, a V-carve groove is drawn as wide as the cone cuts it.
    const double vBitAngle = job.choices.strategy.VBitAngle();
    // A strategy with a V-bit angle of zero or less has no cone, and the preview draws its strokes
    // plainly.
    Testo->SetVBitAngle(vBitAngle > 0 ? std::optional<double>(vBitAngle) : std::nullopt,
                        job.choices.strategy.tipWidth);
    // Pixel programs get no unit name; controller programs get "inch" or "mm".
    const QString unit = !job.choices.controller ? QString()
                         : job.choices.controller->units == ProgramUnits::Inches
                             ? QStringLiteral("inch")
                             : QStringLiteral("mm");
    Testo->SetUnits({program.decimals, unit, JobSizeText(extents, unit)});
    // The preview starts from the origin before the strokes are drawn.
    Testo->MoveTo(QPoint(0, 0));
    Testo->DrawStrokes(program.strokes);
    Dimensioni->setText(QString::fromStdString(program.extents));
    Dimensioni->adjustSize();
    lastRun_ = std::move(run);
    // The run and its settings are kept for later use; SetSavable then enables Salva.
    lastSettings_ = job.settings;
    SetSavable(true);
    Q_EMIT RunFinished();
}

// The new document takes the shown one's font, text option and margin, so the memo looks the same.
// A QPlainTextEdit needs a QPlainTextDocumentLayout, which is why one is set.
void TForm1::ShowInMemo(std::unique_ptr<QTextDocument> document) {
    QTextDocument* shown = Memo1->document();
    document->setDefaultFont(shown->defaultFont());
    document->setDefaultTextOption(shown->defaultTextOption());
    document->setDocumentMargin(shown->documentMargin());
    document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
    document->setParent(Memo1);
    // The memo lets go of its first document itself; each run's after it is the form's.
    const std::unique_ptr<QTextDocument> previous(shown->parent() == Memo1 ? shown : nullptr);
    Memo1->setDocument(document.release());
}

// Clears the memo, extents, preview and kept run, disables saving, and reports whether the refusal
// came from a cancel.
void TForm1::RefuseRun(bool cancelled) {
    Memo1->clear();
    Dimensioni->clear();
    Testo->ClearPreview();
    lastRun_ = EngravingRun{};
    SetSavable(false);
    Q_EMIT RunRefused(cancelled);
}

void TForm1::CancelRun() {
    // The existing comment covers the number. The inputs come back at once, while the worker may
    // still be busy; a new Generate then queues behind it.
    if (!running_) return;
    // The run's number is no longer the last: its result will be dropped when it comes.
    ++runTicket_;
    SetRunning(false);
    RefuseRun(true);
}

// Waits for the worker to finish. Then the queued FinishRun calls (meta-call events) posted to
// this window are delivered before returning.
void TForm1::WaitForRuns() {
    engraver_.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void TForm1::SetRunning(bool running) {
    // Returning on no change keeps the busy cursor's pushes and pops in pairs.
    if (running == running_) return;
    running_ = running;
    // The run's inputs stay as they were read until it is over.
    for (QWidget* input : std::initializer_list<QWidget*>{TestoDaScrivere, ScrollBar1, Font,
                                                          Generate, Memo1, Diametro, P1, P2, Salva})
        input->setEnabled(!running);
    // The loop above enabled everything, so Salva is disabled again when there is nothing to save.
    if (!savable_) Salva->setEnabled(false);
    cancelKey_->setEnabled(running);
    if (running)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
    Q_EMIT RunStateChanged();
}

// Salva is enabled only when there is a program and no run; SetRunning applies the same rule when
// a run ends.
void TForm1::SetSavable(bool savable) {
    savable_ = savable;
    Salva->setEnabled(savable && !running_);
    Q_EMIT RunStateChanged();
}

// Turns fit-to-window on only when the choices become sized (a controller and a text height) while
// they were not before, and the preview is not already fitting. Leaving the sized state never
// turns it off.
void TForm1::SetChoices(const RunChoices& choices) {
    const auto sized = [](const RunChoices& c) { return c.controller && c.textHeight; };
    const bool fitNow = sized(choices) && !sized(choices_) && !Testo->FitToWindow();
    choices_ = choices;
    if (!fitNow) return;
    Testo->SetFitToWindow(true);
    Q_EMIT PreviewFitChanged(true);
}

// Non-empty lines make the edit read-only and show them joined. EngravedText then uses lines_
// itself rather than the edit's text. Empty lines make the edit editable again.
void TForm1::SetLines(const QString& lines) {
    lines_ = lines;
    TestoDaScrivere->setReadOnly(!lines_.isEmpty());
    TestoDaScrivere->setText(JoinedLines(lines_));
}

std::string TForm1::EngravedText() const {
    // toStdString gives UTF-8.
    return (lines_.isEmpty() ? TestoDaScrivere->text() : lines_).toStdString();
}

void TForm1::SetPreviewFitToWindow(bool fit) {
    Testo->SetFitToWindow(fit);
}

FaceInUse TForm1::EngravingFace() {
    return faces_.Resolve(Testo->CanvasFont());
}

// The dialog starts from the current engraving font at this screen's dpi. A cancelled dialog
// changes nothing. The choice is merged into the current font, and the pen width is set again
// after the new font.
void TForm1::FontClick(QObject*) {
    const EngravingFont current = TestoDaScrivere->TextFont();
    FontDialog1.font = DialogFont(current, pixelsPerInch_);
    FontDialog1.color = ColorOf(current.Color);
    const std::optional<FontChoice> chosen =
        services_.chooseFont(this, FontChoice(FontDialog1.font, FontDialog1.color));
    if (!chosen) return;
    FontDialog1.font = chosen->font;
    SetEngravingFont(ChosenEngravingFont(*chosen, current, pixelsPerInch_));
    SetPenWidthFromDiametro();
    Q_EMIT FontChanged();
}

void TForm1::ScrollBar1Change(QObject*) {
    Label6->setText(QString::number(ScrollBar1->value()));
    Label6->adjustSize();
}

void TForm1::DiametroChange(QObject*) {
    SetPenWidthFromDiametro();
}

void TForm1::SalvaClick(QObject*) {
    // Does nothing while there is no program or a run is on. A cancelled save dialog also ends it.
    if (!savable_ || running_) return;
    if (!services_.chooseSavePath(this, SaveDialog1)) return;
    const SaveOutcome outcome =
        SaveProgramFile(SaveDialog1.fileName, ProgramFileBytes(*Memo1->document()));
    if (!outcome.saved) services_.showError(this, outcome.message);
}

void TForm1::FormShow(QObject*) {
    // The splash lives only while this runs; nothing else refers to it.
    auto splash = std::make_unique<TFrmSplash>();
    splash->ShowCentred();
    // holdSplash keeps the splash up for kSplashTime; it is destroyed when this returns.
    services_.holdSplash(kSplashTime);
}

void TForm1::setVisible(bool visible) {
    // Runs each time the top-level window goes from hidden to shown, before Qt shows it. The
    // splash appears every time, but the window is centred only on the first showing.
    if (visible && !isVisible() && isWindow()) {
        Handle(this, &TForm1::FormShow);
        if (!placed_) {
            MoveToScreenCentre(*this, kOuterSize);
            placed_ = true;
        }
    }
    QWidget::setVisible(visible);
}

}  // namespace scrivafresa
