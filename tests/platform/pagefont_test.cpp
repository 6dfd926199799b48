// The page faces that printing builds, across runs of the program that end
// killed, with a cache folder that is full or blocked, and with a font that
// changes between runs. Each run is a pagefont_run process in a folder that
// stands for the user's home: its own cache and temporary folders.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRawFont>
#include <QTemporaryDir>
#include <QtEndian>
#include <map>
#include <ostream>
#include <string>
#include <sys/stat.h>

namespace {

QString PdfText(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  if (!p.waitForFinished(60000)) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The text as printed: the ideographs as themselves (not their radicals,
// which share their glyphs) and the digits.
void ExpectReadsAsPrinted(const QString& pdf) {
  const QString text = PdfText(pdf);
  EXPECT_EQ(text.count(QStringLiteral("赤 日 0123456789")), 2) << pdf.toStdString() << ":\n" << text.toStdString();
}

struct LeftFile {
  qint64 size = 0;
  ino_t inode = 0;
  bool operator==(const LeftFile&) const = default;
};
void PrintTo(const LeftFile& f, std::ostream* os) { *os << f.size << " bytes, inode " << f.inode; }

// A user's folders and the runs of the program in them.
class Home {
 public:
  Home() { QDir(dir_.path()).mkpath(QStringLiteral("tmp")); }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QString Pdf(int run, int n) const { return Path(QStringLiteral("run%1-%2.pdf").arg(run).arg(n)); }

  // One run with these steps; its PDF files are Pdf(run, 1), Pdf(run, 2)...
  void Run(const QStringList& steps, const QString& fontFile = QString(), const QString& fontConfig = QString()) {
    ++runs_;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CACHE_HOME"), Path(QStringLiteral("cache")));
    env.insert(QStringLiteral("TMPDIR"), Path(QStringLiteral("tmp")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!fontConfig.isEmpty()) env.insert(QStringLiteral("FONTCONFIG_FILE"), fontConfig);
    QStringList args{Path(QStringLiteral("run%1-").arg(runs_))};
    if (!fontFile.isEmpty()) args << QStringLiteral("--font") << fontFile;
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZV_PAGEFONT_RUN), args + steps);
    ASSERT_TRUE(p.waitForFinished(120000));
    const bool killed = steps.endsWith(QStringLiteral("kill"));
    EXPECT_EQ(p.exitStatus(), killed ? QProcess::CrashExit : QProcess::NormalExit)
        << p.readAllStandardError().toStdString();
    if (!killed) EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  }

  // Every file the runs left in the cache and temporary folders, by its name
  // (without the folders: a run's temporary folder has a name of its own).
  std::multimap<std::string, LeftFile> Left() const {
    std::multimap<std::string, LeftFile> left;
    for (const QString& folder : {QStringLiteral("cache"), QStringLiteral("tmp")}) {
      QDirIterator it(Path(folder), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
      while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        left.emplace(it.fileName().toStdString(), LeftFile{st.st_size, st.st_ino});
      }
    }
    return left;
  }

 private:
  QTemporaryDir dir_;
  int runs_ = 0;
};

// The names and sizes of what is left, without the files' identities.
std::multimap<std::string, qint64> Sizes(const std::multimap<std::string, LeftFile>& left) {
  std::multimap<std::string, qint64> sizes;
  for (const auto& [name, file] : left) sizes.emplace(name, file.size);
  return sizes;
}

// Killed runs leave one set of faces, which the later runs reuse as it is.
TEST(PageFaceTest, KilledRunsLeaveOneSetAndReuseIt) {
  Home home;
  home.Run({QStringLiteral("print"), QStringLiteral("kill")});
  const auto first = home.Left();
  ASSERT_FALSE(first.empty());
  home.Run({QStringLiteral("print"), QStringLiteral("kill")});
  home.Run({QStringLiteral("print"), QStringLiteral("kill")});
  EXPECT_EQ(home.Left(), first);
  ExpectReadsAsPrinted(home.Pdf(1, 1));
  ExpectReadsAsPrinted(home.Pdf(3, 1));
}

// A face that cannot be written into the cache folder leaves nothing of
// itself behind and is tried again at the next print. A full folder: the
// first page has the plain font; a cache folder that cannot be made: the
// run's own folder takes the faces.
TEST(PageFaceTest, FaceThatCannotBeWrittenIsTriedAgain) {
  Home normal;
  normal.Run({QStringLiteral("print"), QStringLiteral("kill")});
  const auto aSet = Sizes(normal.Left());
  ASSERT_FALSE(aSet.empty());
  struct Case {
    const char* name;
    bool blockCache;
    QStringList steps;
    bool firstReadsAsPrinted;
  };
  const Case cases[] = {
      {"full", false, {"full", "print", "print", "kill"}, false},
      {"blocked", true, {"print", "print", "kill"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Home home;
    if (c.blockCache) {
      QDir().mkpath(home.Path(QStringLiteral("cache")));
      QFile blocker(home.Path(QStringLiteral("cache/mirukano")));  // a file where the folder goes
      ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    home.Run(c.steps);
    ASSERT_TRUE(QFile::exists(home.Pdf(1, 1)));
    if (c.firstReadsAsPrinted) ExpectReadsAsPrinted(home.Pdf(1, 1));
    ExpectReadsAsPrinted(home.Pdf(1, 2));
    auto left = Sizes(home.Left());
    left.erase("mirukano");
    EXPECT_EQ(left, aSet);  // whole faces only, one set
  }
}

// The font file's header table, found through its table directory.
qsizetype HeadAt(const QByteArray& font) {
  const int tables = qFromBigEndian<quint16>(font.constData() + 4);
  for (int i = 0; i < tables; ++i) {
    const char* rec = font.constData() + 12 + 16 * i;
    if (QByteArray(rec, 4) == "head") return qFromBigEndian<quint32>(rec + 8);
  }
  return -1;
}

// A font that changes between runs (as an update of its package does) gets
// faces of its own in place of the old ones.
TEST(PageFaceTest, ChangedFontGetsNewFaces) {
  Home home;
  QFile source(QStringLiteral("/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf"));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray before = source.readAll();
  QByteArray after = before;
  const qsizetype head = HeadAt(after);
  ASSERT_GT(head, 0);
  after[head + 35] = static_cast<char>(after[head + 35] + 1);  // modified a second later
  // Only the font the run is given: no installed font of the same family.
  const QString conf = home.Path(QStringLiteral("fonts.conf"));
  QFile confFile(conf);
  ASSERT_TRUE(confFile.open(QIODevice::WriteOnly));
  confFile.write("<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" + QFile::encodeName(home.Path(QStringLiteral("fccache"))) +
                 "</cachedir></fontconfig>\n");
  confFile.close();
  std::size_t aSet = 0;
  int n = 0;
  for (const QByteArray& font : {before, after}) {
    const QString path = home.Path(QStringLiteral("font%1.ttf").arg(++n));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(font);
    f.close();
    home.Run({QStringLiteral("print"), QStringLiteral("kill")}, path, conf);
    if (n == 1) aSet = home.Left().size();
  }
  const auto left = home.Left();
  ASSERT_GT(aSet, 0u);
  EXPECT_EQ(left.size(), aSet);
  for (const auto& [name, file] : left)
    EXPECT_EQ(QRawFont(home.Path(QStringLiteral("cache/mirukano/")) + QString::fromStdString(name), 12).fontTable("head"),
              after.mid(head, 54))
        << name;
}

}  // namespace
