/*
 * Runs the manual builder tool on source directories made in temporary folders, then checks its
 * exit code, its stderr and what it writes. writeChapters fills every file that
 * ManualSource::chapterFiles lists: the first gets the test's text, each other file one heading
 * with its own id. Only the first chapter therefore carries the problems or the content under
 * test, and writePicture adds PNG files under pictures/. One test expects a broken source to be
 * refused with every problem named and nothing written. The other expects manual.html, the copied
 * pictures and a PDF, checked further with external tools when they are on the path.
 */
#include "testfiles.h"

#include <help/manualsource.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    int exitCode;
    QString errors;
};

// Waits up to 60 seconds; on timeout it returns -1 with the process's error string in place of
// stderr. Otherwise it returns the exit code and stderr decoded as UTF-8.
Run build(const QString &source, const QString &out)
{
    QProcess tool;
    tool.start(QStringLiteral(MIRVANE_MANUAL), { source, out });
    if (!tool.waitForFinished(60000))
        return { -1, tool.errorString() };
    return { tool.exitCode(), QString::fromUtf8(tool.readAllStandardError()) };
}

// A failed write fails the test, but QVERIFY only returns from this helper.
void write(const QDir &dir, const QString &name, const QString &text)
{
    QVERIFY(writeFile(dir.filePath(name), text.toUtf8()));
}

// Every chapter, each a heading of its own, and `first` as the first chapter's text.
void writeChapters(const QDir &dir, const QString &first)
{
    const QStringList files = ManualSource::chapterFiles();
    write(dir, files.first(), first);
    // File i gets id "chapter-(i+1)" and heading "Глава (i+1)". The second file is "chapter-2",
    // which the broken test reuses, and the seventh is "Глава 7", which the PDF check looks for.
    for (qsizetype i = 1; i < files.size(); ++i)
        write(dir, files.at(i), QStringLiteral("<h1 id=\"chapter-%1\">Глава %1</h1>\n").arg(i + 1));
}

void writePicture(const QDir &dir, const QString &name, int width)
{
    QVERIFY(dir.mkpath(QStringLiteral("pictures")));
    // The picture is `width` pixels wide and 100 high.
    QImage picture(width, 100, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(dir.filePath(QStringLiteral("pictures/") + name)));
}

} // namespace

// mirvane-manual, as the build runs it.
class TestMirvaneManual : public QObject
{
    Q_OBJECT

private slots:
    void brokenManualIsNotBuiltAndEveryProblemNamed();
    void manualIsBuiltWithItsPicturesAndPdf();
};

void TestMirvaneManual::brokenManualIsNotBuiltAndEveryProblemNamed()
{
    QTemporaryDir source;
    QTemporaryDir out;
    const QDir dir(source.path());
    // The first chapter carries three problems: a link to an id no heading has, an id that another
    // chapter already uses, and a picture that does not exist.
    writeChapters(dir, QStringLiteral("<h1 id=\"start\">Начало</h1>\n<p><a href=\"#nowhere\">туда</a></p>\n"
                                      "<h2 id=\"chapter-2\">Занятый id</h2><img src=\"pictures/lost.png\" alt=\"\">"));
    // The removal succeeds only because cli.html is one of the chapter files, so a missing chapter
    // is reported too.
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("cli.html"))));
    // A picture no chapter shows is only a warning, so it adds no failure.
    writePicture(dir, QStringLiteral("spare.png"), 10);

    const Run run = build(source.path(), out.path());
    QCOMPARE(run.exitCode, 1);
    // Every problem must be named, not only the first one found.
    for (const QString &problem : { QStringLiteral("cli.html"),
                                    QStringLiteral("start.html: link to #nowhere, which no heading has"),
                                    QStringLiteral("id \"chapter-2\" is already taken by start.html"),
                                    QStringLiteral("start.html: picture pictures/lost.png does not exist") })
        QVERIFY2(run.errors.contains(problem), qPrintable(run.errors));
    // When there are problems, neither the HTML nor the PDF is written.
    QVERIFY(!QFile::exists(QDir(out.path()).filePath(QStringLiteral("manual.html"))));
    QVERIFY(!QFile::exists(QDir(out.path()).filePath(QStringLiteral("manual.pdf"))));
}

void TestMirvaneManual::manualIsBuiltWithItsPicturesAndPdf()
{
    QTemporaryDir source;
    QTemporaryDir out;
    const QDir dir(source.path());
    writeChapters(dir, QStringLiteral("<h1 id=\"start\">Начало работы</h1>\n<h2 id=\"port\">Настройка порта</h2>\n"
                                      "<p>Выберите порт.</p><p><img src=\"pictures/wide.png\" alt=\"окно\"></p>"));
    // At 3000 pixels, the picture is wider than the page.
    writePicture(dir, QStringLiteral("wide.png"), 3000); // wider than the page
    writePicture(dir, QStringLiteral("spare.png"), 10);
    const QDir built(out.path());
    QVERIFY(built.mkpath(QStringLiteral("pictures")));
    // A file left in the output's pictures folder must be gone after the build, leaving only the
    // source pictures.
    write(built, QStringLiteral("pictures/stale.png"), QStringLiteral("left from before"));

    const Run run = build(source.path(), out.path());
    QCOMPARE(run.exitCode, 0);
    // The unused picture is only warned about; the build still exits with 0.
    QVERIFY2(run.errors.contains(QStringLiteral("warning: pictures/spare.png is shown by no chapter")), qPrintable(run.errors));

    QFile html(built.filePath(QStringLiteral("manual.html")));
    QVERIFY(html.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(html.readAll());
    QVERIFY(page.contains(QStringLiteral("<a href=\"#port\">Настройка порта</a>")));
    QVERIFY(page.contains(QStringLiteral("<img src=\"pictures/wide.png\"")));
    // spare.png is copied even though no chapter shows it, and stale.png is removed.
    QCOMPARE(QDir(built.filePath(QStringLiteral("pictures"))).entryList(QDir::Files),
             (QStringList { QStringLiteral("spare.png"), QStringLiteral("wide.png") }));

    const QString pdf = built.filePath(QStringLiteral("manual.pdf"));
    QVERIFY(QFileInfo(pdf).size() > 0);
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The PDF checks below need pdftotext; without it the rest is skipped.
    if (pdftotext.isEmpty())
        QSKIP("needs pdftotext (poppler-utils) to read the PDF");
    QProcess reader;
    // "-" makes pdftotext write the text to standard output.
    reader.start(pdftotext, { pdf, QStringLiteral("-") });
    QVERIFY(reader.waitForFinished(60000));
    const QString text = QString::fromUtf8(reader.readAllStandardOutput());
    // "Глава 7" comes from the seventh chapter file, so later chapters reach the PDF as well as
    // the first; each page carries a "Страница N из" line.
    QVERIFY2(text.contains(QStringLiteral("Настройка порта")) && text.contains(QStringLiteral("Глава 7")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Страница 1 из")));

    // The wide picture is narrowed to the page: more of its pixels to the inch than A4 is wide.
    const QString pdfimages = QStandardPaths::findExecutable(QStringLiteral("pdfimages"));
    if (pdfimages.isEmpty())
        QSKIP("needs pdfimages (poppler-utils) to measure the picture");
    QProcess lister;
    lister.start(pdfimages, { QStringLiteral("-list"), pdf });
    QVERIFY(lister.waitForFinished(60000));
    const QStringList rows = QString::fromUtf8(lister.readAllStandardOutput()).split(QLatin1Char('\n'));
    bool found = false;
    for (const QString &row : rows) {
        const QStringList columns = row.simplified().split(QLatin1Char(' '));
        // In pdfimages -list output, column 3 is the image width in pixels and column 12 its
        // horizontal pixels per inch. A4 is 210 mm, or about 8.27 inches, so a 3000-pixel picture
        // fitted to it has at least 3000 / 8.27 ≈ 363 pixels per inch.
        if (columns.size() > 12 && columns.at(3) == QLatin1String("3000")) {
            found = true;
            QVERIFY2(columns.at(12).toDouble() >= 3000 / (210 / 25.4), qPrintable(row));
        }
    }
    // The 3000-pixel picture must be embedded at full width at least once.
    QVERIFY(found);
}

QTEST_GUILESS_MAIN(TestMirvaneManual)
#include "tst_mirvanemanual.moc"
