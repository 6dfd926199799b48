// The page faces that printing builds, across runs of the program that end
// killed, with a cache folder that is full or blocked, and with a font that
// changes between runs. Each run is a pagefont_run process in a folder that
// stands for the user's home: its own cache and temporary folders.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRawFont>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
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
  Home() {
    QDir(dir_.path()).mkpath(QStringLiteral("tmp"));
    MakeRuntimeFolder(QStringLiteral("run"));
  }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QString Pdf(int run, int n) const { return Path(QStringLiteral("run%1-%2.pdf").arg(run).arg(n)); }

  // A runtime folder (where the previous-instance lock is) as the user's
  // session has it: the user's own, closed to others.
  void MakeRuntimeFolder(const QString& name) const {
    QDir(dir_.path()).mkpath(name);
    QFile::setPermissions(Path(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  // A cache folder that cannot be made: a file where the folder goes.
  void BlockCache() const {
    QDir().mkpath(Path(QStringLiteral("cache")));
    QFile blocker(Path(QStringLiteral("cache/mirukano")));
    EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
  }

  // A run with these steps that is left running, in the runtime folder
  // `runtime` of the home; its PDF files are Pdf(run, 1), Pdf(run, 2)...
  void Start(QProcess& p, const QStringList& steps, const QString& runtime = QStringLiteral("run"),
             const QString& fontFile = QString(), const QString& fontConfig = QString()) {
    ++runs_;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CACHE_HOME"), Path(QStringLiteral("cache")));
    env.insert(QStringLiteral("TMPDIR"), Path(QStringLiteral("tmp")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Path(runtime));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!fontConfig.isEmpty()) env.insert(QStringLiteral("FONTCONFIG_FILE"), fontConfig);
    QStringList args{Path(QStringLiteral("run%1-").arg(runs_))};
    if (!fontFile.isEmpty()) args << QStringLiteral("--font") << fontFile;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZV_PAGEFONT_RUN), args + steps);
  }

  // One run with these steps, to its end.
  void Run(const QStringList& steps, const QString& fontFile = QString(), const QString& fontConfig = QString()) {
    QProcess p;
    Start(p, steps, QStringLiteral("run"), fontFile, fontConfig);
    ASSERT_TRUE(p.waitForFinished(120000));
    const bool killed = steps.endsWith(QStringLiteral("kill"));
    EXPECT_EQ(p.exitStatus(), killed ? QProcess::CrashExit : QProcess::NormalExit)
        << p.readAllStandardError().toStdString();
    if (!killed) EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  }

  // Every file the runs left in the cache and temporary folders, or in the
  // one named, by its name (without the folders: a run's temporary folder
  // has a name of its own).
  std::multimap<std::string, LeftFile> Left(const QString& only = QString()) const {
    std::multimap<std::string, LeftFile> left;
    for (const QString& folder : {QStringLiteral("cache"), QStringLiteral("tmp")}) {
      if (!only.isEmpty() && folder != only) continue;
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

  // The names of what is in the temporary folder itself.
  QStringList InTmp() const {
    return QDir(Path(QStringLiteral("tmp"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  }

 private:
  QTemporaryDir dir_;
  int runs_ = 0;
};

// A run left running at a "wait" step; killed if the test ends before it.
class LiveRun {
 public:
  LiveRun(Home& home, const QStringList& steps, const QString& runtime = QStringLiteral("run")) {
    home.Start(p_, steps, runtime);
  }
  ~LiveRun() {
    if (p_.state() != QProcess::NotRunning) {
      p_.kill();
      p_.waitForFinished(10000);
    }
  }
  // Until the run has come to its "wait" step.
  bool Waiting() {
    while (!out_.contains("waiting\n")) {
      if (!p_.waitForReadyRead(120000)) return false;
      out_ += p_.readAllStandardOutput();
    }
    out_.clear();
    return true;
  }
  qint64 Pid() const { return p_.processId(); }
  // Lets the run go on to its end.
  void Finish() {
    p_.closeWriteChannel();
    ASSERT_TRUE(p_.waitForFinished(120000));
    EXPECT_EQ(p_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p_.exitCode(), 0) << p_.readAllStandardError().toStdString();
  }

 private:
  QProcess p_;
  QByteArray out_;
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
    if (c.blockCache) home.BlockCache();
    home.Run(c.steps);
    ASSERT_TRUE(QFile::exists(home.Pdf(1, 1)));
    if (c.firstReadsAsPrinted) ExpectReadsAsPrinted(home.Pdf(1, 1));
    ExpectReadsAsPrinted(home.Pdf(1, 2));
    auto left = Sizes(home.Left());
    left.erase("mirukano");  // the blocker
    left.erase("run.lock");  // of the run's folder in the temporary folder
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

// Runs that are killed while their faces are in a folder of their own in the
// temporary folder (the cache folder cannot be used) leave one set of faces
// there, not one per run: the next run removes what a run that has gone left.
TEST(PageFaceTest, KilledRunsWithoutCacheLeaveOneSetInTmp) {
  Home normal;
  normal.Run({QStringLiteral("print"), QStringLiteral("kill")});
  const auto aSet = Sizes(normal.Left());
  ASSERT_FALSE(aSet.empty());
  Home home;
  home.BlockCache();
  for (int run = 1; run <= 4; ++run) {
    home.Run({QStringLiteral("print"), QStringLiteral("kill")});
    auto left = Sizes(home.Left(QStringLiteral("tmp")));
    left.erase("run.lock");
    EXPECT_EQ(left, aSet) << "after run " << run;
    EXPECT_EQ(home.InTmp().size(), 1) << home.InTmp().join(QLatin1Char(' ')).toStdString();
  }
  ExpectReadsAsPrinted(home.Pdf(4, 1));
}

void Put(const Home& home, const QString& name, const QByteArray& bytes = QByteArray(4096, 'f')) {
  QDir().mkpath(QFileInfo(home.Path(name)).path());
  QFile f(home.Path(name));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// The folders of faces that earlier versions left in the temporary folder
// (a QTemporaryDir of the program's name: page<n>.otf of the first version,
// page-<key>.otf after it) are removed by the one run of the program, the
// run that holds the previous-instance lock; nothing else there is touched.
TEST(PageFaceTest, FoldersOfEarlierVersionsAreSwept) {
  Home home;
  const QStringList earlier{QStringLiteral("tmp/pagefont_run-aBcDeF/page1.otf"),
                            QStringLiteral("tmp/pagefont_run-aBcDeF/page1b.otf"),
                            QStringLiteral("tmp/pagefont_run-aBcDeF/page2.otf"),
                            QStringLiteral("tmp/pagefont_run-ZzyXwv/page-0123456789abcdef.otf"),
                            QStringLiteral("tmp/pagefont_run-ZzyXwv/page-0123456789abcdefb.otf"),
                            QStringLiteral("tmp/pagefont_run-ZzyXwv/page-fedcba9876543210.otf.AbxyCd")};
  const QStringList others{QStringLiteral("tmp/pagefont_run-dEfGhI/page1.otf"),  // with a file of another kind
                           QStringLiteral("tmp/pagefont_run-dEfGhI/notes.txt"),
                           QStringLiteral("tmp/pagefont_run-gHiJkL/sub/page1.otf"),  // with a folder
                           QStringLiteral("tmp/another_program-jKlMnO/page1.otf"),   // of another program
                           QStringLiteral("tmp/pagefont_run-mNoPqRs/page1.otf"),     // not a QTemporaryDir's name
                           QStringLiteral("tmp/pagefont_run-a1B2c3/page1.otf"),
                           QStringLiteral("tmp/mirukano-page-faces-wXyZaB/page1.otf"),  // this version's, no lock
                           QStringLiteral("tmp/pagefont_run-qRsTuV/page1.otf.txt"),
                           QStringLiteral("tmp/page1.otf")};
  QDir().mkpath(home.Path(QStringLiteral("tmp/pagefont_run-tUvWxY")));  // empty
  // A run that holds the previous-instance lock and has not printed yet.
  LiveRun first(home, {QStringLiteral("wait"), QStringLiteral("print")});
  ASSERT_TRUE(first.Waiting());
  for (const QString& name : earlier + others) Put(home, name);
  // A run beside it, without the lock, leaves them.
  home.Run({QStringLiteral("print")});
  for (const QString& name : earlier + others) EXPECT_TRUE(QFile::exists(home.Path(name))) << name.toStdString();
  first.Finish();
  for (const QString& name : earlier) EXPECT_FALSE(QFile::exists(home.Path(name))) << name.toStdString();
  EXPECT_FALSE(QFile::exists(home.Path(QStringLiteral("tmp/pagefont_run-aBcDeF"))));
  EXPECT_FALSE(QFile::exists(home.Path(QStringLiteral("tmp/pagefont_run-ZzyXwv"))));
  for (const QString& name : others) EXPECT_TRUE(QFile::exists(home.Path(name))) << name.toStdString();
  EXPECT_TRUE(QFile::exists(home.Path(QStringLiteral("tmp/pagefont_run-tUvWxY"))));
  ExpectReadsAsPrinted(home.Pdf(1, 1));
}

// A lock that names the process id of the run that looks at it was left by
// an earlier process with that id: its folder is removed.
TEST(PageFaceTest, LockOfAnEarlierProcessWithTheSameIdIsSwept) {
  Home home;
  LiveRun run(home, {QStringLiteral("wait"), QStringLiteral("print")});
  ASSERT_TRUE(run.Waiting());
  const QString folder = QStringLiteral("tmp/mirukano-page-faces-qWeRtY/");
  Put(home, folder + QStringLiteral("page-0123456789abcdef.otf"));
  Put(home, folder + QStringLiteral("run.lock"),
      QByteArray::number(run.Pid()) + "\npagefont_run\n" + QSysInfo::machineHostName().toUtf8() + '\n' +
          QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n');
  run.Finish();
  EXPECT_FALSE(QFile::exists(home.Path(folder))) << home.InTmp().join(QLatin1Char(' ')).toStdString();
}

// The folder of a run that is still going is kept, also by the run that
// holds the previous-instance lock (a test program beside the program); the
// live run goes on printing in its faces and removes its folder at its end.
TEST(PageFaceTest, LiveRunsFolderIsKept) {
  Home home;
  home.BlockCache();
  home.MakeRuntimeFolder(QStringLiteral("run2"));
  LiveRun live(home, {QStringLiteral("print"), QStringLiteral("wait"), QStringLiteral("print")},
               QStringLiteral("run2"));
  ASSERT_TRUE(live.Waiting());
  const auto liveFaces = home.Left(QStringLiteral("tmp"));
  ASSERT_FALSE(liveFaces.empty());
  home.Run({QStringLiteral("print"), QStringLiteral("kill")});
  home.Run({QStringLiteral("print"), QStringLiteral("kill")});
  // The live run's folder as it was, and the second killed run's.
  const QStringList folders = home.InTmp();
  EXPECT_EQ(folders.size(), 2) << folders.join(QLatin1Char(' ')).toStdString();
  auto left = home.Left(QStringLiteral("tmp"));
  for (const auto& [name, file] : liveFaces) {
    auto it = std::find_if(left.begin(), left.end(), [&](const auto& l) { return l.first == name && l.second == file; });
    ASSERT_NE(it, left.end()) << name;
    left.erase(it);
  }
  auto aSet = Sizes(liveFaces);
  aSet.erase("run.lock");  // holds the run's process id
  auto rest = Sizes(left);
  rest.erase("run.lock");
  EXPECT_EQ(rest, aSet);
  live.Finish();
  ExpectReadsAsPrinted(home.Pdf(1, 1));
  ExpectReadsAsPrinted(home.Pdf(1, 2));
  ExpectReadsAsPrinted(home.Pdf(3, 1));
  EXPECT_EQ(home.InTmp().size(), 1) << home.InTmp().join(QLatin1Char(' ')).toStdString();
  rest = Sizes(home.Left(QStringLiteral("tmp")));
  rest.erase("run.lock");
  EXPECT_EQ(rest, aSet);
}

}  // namespace
