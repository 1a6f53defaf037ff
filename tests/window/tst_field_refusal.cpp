/*
 * Types texts into a fake main window and checks what follows when the input filter refuses one:
 * the field is emptied, a note gives the reason and becomes the field's description, and an undo
 * request brings back the earlier text. Each data function supplies rows for the test it is named
 * after, and a row gets a new window, so no text or pending undo passes from one to the next. The
 * tests at the end cover ResultField, which describes the result by the mode in the window's
 * shared state, so the mode has to be set before the number is.
 */
#include "tests/fakes/main_window.h"
#include "window/result_field.h"

#include <QTest>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

using Window = fake::MainWindow;

// The name goes in as it comes: callers put the quotes round a visible character themselves and
// pass a word such as "пробел" without them.
std::string note(const std::string& named, const std::string& why) {
    return "Поле очищено: недопустимый символ " + named + ".\n" + why +
           "\nCtrl+Z вернёт прежний текст.";
}

const std::string kComma = note("«,»", "Дробная часть вводится через точку, например 2.5.");
const std::string kDigits = "Допустимы только цифры и точка.";

} // namespace

// The macro specialises a template and so has to stand at global scope. QFETCH and addColumn need
// it to carry these types through the data table.
Q_DECLARE_METATYPE(InputField)
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(Texts)

class TestFieldRefusal : public QObject {
    Q_OBJECT

private slots:
    // Each row types its texts one after another, as a user's edits; the last one is refused.
    void refusalShowsWhyAndUndoBringsTheTextBack_data() {
        // Values are matched to columns by position, and their types must agree exactly. A bare
        // literal would enter the table as a QString, which is why the rows spell out std::string.
        QTest::addColumn<InputField>("field");
        QTest::addColumn<Texts>("edits");
        QTest::addColumn<std::string>("shown");
        QTest::addColumn<std::string>("restored");
        const auto rate = InputField::PercentRate;
        const auto grow = InputField::TempGrow;
        const std::string digits(100000, '7');
        // clang-format off
        QTest::newRow("a comma typed after 12") << rate << Texts{"1", "12", "12,"} << kComma << std::string("12");
        // Undo has to count as handled here too, although the text it restores is empty.
        QTest::newRow("a result with a comma pasted into an empty field") << InputField::YearRent << Texts{"2150,5"} << kComma << std::string();
        QTest::newRow("a result with a comma pasted over 7") << InputField::YearRent << Texts{"7", "2150,5"} << kComma << std::string("7");
        QTest::newRow("a Cyrillic letter") << InputField::YearRent << Texts{"100", "100б"} << note("«б»", kDigits) << std::string("100");
        // The four bytes are one character in UTF-8, and the note has to quote them together, not
        // the first byte or half a surrogate pair.
        QTest::newRow("a character beyond the BMP") << InputField::PaysQty << Texts{"12", "12\xF0\x9F\x98\x80"} << note("«\xF0\x9F\x98\x80»", kDigits) << std::string("12");
        QTest::newRow("a space in the growth field") << grow << Texts{"-2", "-2 "} << note("пробел", "Допустимы только цифры, точка и минус.") << std::string("-2");
        QTest::newRow("a Latin letter in the growth field") << grow << Texts{"2", "2e"} << note("«e»", "Допустимы только цифры, точка и минус.") << std::string("2");
        // The minus is refused with a reason of its own, not with the digits-and-point text.
        QTest::newRow("a minus in the period field") << InputField::PeriodQty << Texts{"5", "-5"} << note("«-»", "Это число не может быть отрицательным.") << std::string("5");
        QTest::newRow("a tab in the graph step") << InputField::GraphStep << Texts{"1", "1\t"} << note("табуляция", kDigits) << std::string("1");
        QTest::newRow("a line feed in the graph step") << InputField::GraphStep << Texts{"1", "1\n2"} << note("перевод строки", kDigits) << std::string("1");
        // The explicit length keeps the NUL. Built from the literal alone the string would end
        // before it, leaving "1", which the filter accepts.
        QTest::newRow("a NUL character") << InputField::GraphStep << Texts{"1", std::string("1\0", 2)} << note("управляющий символ", kDigits) << std::string("1");
        // Both x and the comma are refusable; x stands first, so the note must not give the
        // comma's hint.
        QTest::newRow("the first refused character is named") << rate << Texts{"1", "1x,"} << note("«x»", kDigits) << std::string("1");
        QTest::newRow("100000 digits come back whole") << rate << Texts{digits, digits + ","} << kComma << digits;
        // clang-format on
    }
    void refusalShowsWhyAndUndoBringsTheTextBack() {
        QFETCH(InputField, field);
        QFETCH(Texts, edits);
        QFETCH(std::string, shown);
        QFETCH(std::string, restored);
        Window w;
        for (const std::string& text : edits)
            w.input(field).type(text);
        // the filter still empties the field
        QCOMPARE(w.input(field).text(), std::string());
        // Exactly one note: the accepted edits before the last one must not have added any.
        QCOMPARE(w.input(field).notes, Texts{shown});
        // a screen reader gets the note as the field's description
        QCOMPARE(w.input(field).description, shown);
        // Emptied here so that the count of calls below covers the undo alone.
        w.log.clear();
        QVERIFY(w.logic.fieldUndoRequested(field));
        QCOMPARE(w.input(field).text(), restored);
        QCOMPARE(w.input(field).description, std::string());
        // Restoring has to be a single logged call, so the text may not be set twice on the way.
        QCOMPARE(w.log.calls.size(), std::size_t(1));
        // once restored, Ctrl+Z is the field's own again
        QVERIFY(!w.logic.fieldUndoRequested(field));
        QCOMPARE(w.input(field).text(), restored);
        QCOMPARE(w.input(field).notes.size(), std::size_t(1));
    }

    void undoIsTheFieldsOwnUnlessTheFilterEmptiedIt_data() {
        QTest::addColumn<Texts>("edits");
        QTest::addColumn<std::string>("kept");
        QTest::addColumn<bool>("restores");
        QTest::addColumn<std::string>("afterUndo");
        // clang-format off
        QTest::newRow("nothing refused") << Texts{"1", "12"} << std::string("12") << false << std::string("12");
        // The accepted 5 ends the offer to restore 12. The request returns false and leaves the
        // text alone, so the key stays with the field.
        QTest::newRow("typing on after the emptying") << Texts{"12", "12,", "5"} << std::string("5") << false << std::string("5");
        // The second comma arrives when the field is already empty. The remembered 12 must survive
        // it and not be replaced by that empty text.
        QTest::newRow("a second refusal brings back the text before the first") << Texts{"12", "12,", ","} << std::string() << true << std::string("12");
        // clang-format on
    }
    void undoIsTheFieldsOwnUnlessTheFilterEmptiedIt() {
        QFETCH(Texts, edits);
        QFETCH(std::string, kept);
        QFETCH(bool, restores);
        QFETCH(std::string, afterUndo);
        Window w;
        for (const std::string& text : edits)
            w.PercentRateTxt.type(text);
        QCOMPARE(w.PercentRateTxt.text(), kept);
        // the note stays the description while the field holds the text the filter left
        QCOMPARE(w.PercentRateTxt.description, restores ? kComma : std::string());
        QCOMPARE(w.logic.fieldUndoRequested(InputField::PercentRate), restores);
        QCOMPARE(w.PercentRateTxt.text(), afterUndo);
    }

    void otherFieldsKeepTheirOwnUndo() {
        Window w;
        w.PeriodQtyTxt.type("3");
        w.PercentRateTxt.type("12");
        w.PercentRateTxt.type("12,");
        // Asking for another field must neither restore the rate nor use up its pending text,
        // since the request for the rate still has to succeed afterwards.
        QVERIFY(!w.logic.fieldUndoRequested(InputField::PeriodQty));
        QCOMPARE(w.PeriodQtyTxt.text(), std::string("3"));
        QVERIFY(w.PeriodQtyTxt.notes.empty());
        QVERIFY(w.logic.fieldUndoRequested(InputField::PercentRate));
        QCOMPARE(w.PercentRateTxt.text(), std::string("12"));
    }

    // A program-side set that is refused shows the note too: it is the same filter.
    void programSetIsFilteredTheSameWay() {
        Window w;
        w.YearRentTxt.setText("1,5");
        QCOMPARE(w.YearRentTxt.text(), std::string());
        QCOMPARE(w.YearRentTxt.notes, Texts{kComma});
    }

    void resultDescriptionTellsWhatTheNumberIs_data() {
        QTest::addColumn<std::string>("mode");
        QTest::addColumn<std::string>("shown");
        QTest::addColumn<std::string>("description");
        // clang-format off
        QTest::newRow("calculation mode") << std::string("I") << std::string("2150") << std::string("наращенная сумма");
        QTest::newRow("graph mode") << std::string("G") << std::string("2150") << std::string("наибольшее значение на графике");
        // An empty result gets no description, whatever the mode.
        QTest::newRow("an emptied result") << std::string("G") << std::string() << std::string();
        // clang-format on
    }
    void resultDescriptionTellsWhatTheNumberIs() {
        QFETCH(std::string, mode);
        QFETCH(std::string, shown);
        QFETCH(std::string, description);
        Window w;
        ResultField summa(w.SummaTxt, w.state);
        // The mode changes after summa was built, so the description comes out right only if
        // setText looks the mode up in the shared state.
        w.state.mMode = mode;
        summa.setText(shown);
        QCOMPARE(w.SummaTxt.text(), shown);
        QCOMPARE(w.SummaTxt.description, description);
    }

    // The same number from the other mode changes what it is said to be.
    void resultDescriptionFollowsTheModeOfTheLastNumber() {
        Window w;
        ResultField summa(w.SummaTxt, w.state);
        // The command writes its result through summa and not straight to SummaTxt; that is how
        // the description gets updated along with the number.
        CalculateCommand command{w.state,
                                 {w.PeriodQtyTxt, w.PercentRateTxt, w.YearRentTxt, w.TempGrowTxt,
                                  w.PaysQtyTxt, w.GraphStepTxt, summa},
                                 w.boxes,
                                 w.graph,
                                 "."};
        w.state.mMode = "G";
        summa.setText("2150");
        w.state.mMode = "I";
        // The first payment of 1000 earns 10 percent for a year and gives 1100, the second has
        // grown 5 percent to 1050, and together they make the same 2150 that is already shown.
        w.typeAll({"2", "10", "1000", "5", "1", ""});
        // a mode change alone leaves the number and its description
        QCOMPARE(w.SummaTxt.description, std::string("наибольшее значение на графике"));
        // The text does not change in this run, so setText may not return early on an equal text,
        // or the graph mode's description would remain.
        command.run();
        QCOMPARE(w.SummaTxt.text(), std::string("2150"));
        QCOMPARE(w.SummaTxt.description, std::string("наращенная сумма"));
    }
};

// Starts a QCoreApplication without a GUI, which is enough because the controls are fakes. The moc
// include that follows is needed for a Q_OBJECT class defined in a source file.
QTEST_GUILESS_MAIN(TestFieldRefusal)
#include "tst_field_refusal.moc"
