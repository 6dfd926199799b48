#include "platform/pagefont.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QLockFile>
#include <QRawFont>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/instance.h"

namespace platform {
namespace {

// Reads that run past the end of a table give 0.
quint16 U16(const QByteArray& b, qsizetype at) {
  return at >= 0 && at + 2 <= b.size() ? qFromBigEndian<quint16>(b.constData() + at) : 0;
}
quint32 U32(const QByteArray& b, qsizetype at) {
  return at >= 0 && at + 4 <= b.size() ? qFromBigEndian<quint32>(b.constData() + at) : 0;
}
void Put16(QByteArray& b, quint16 v) {
  char c[2];
  qToBigEndian(v, c);
  b.append(c, 2);
}
void Put32(QByteArray& b, quint32 v) {
  char c[4];
  qToBigEndian(v, c);
  b.append(c, 4);
}

using CharMap = std::map<char32_t, quint32>;  // code point -> glyph

void ReadFormat12(const QByteArray& t, qsizetype at, CharMap& m) {
  const quint32 groups = U32(t, at + 12);
  for (quint32 g = 0; g < groups; ++g) {
    const qsizetype p = at + 16 + 12 * static_cast<qsizetype>(g);
    if (p + 12 > t.size()) break;
    const quint32 first = U32(t, p), last = std::min<quint32>(U32(t, p + 4), 0x10FFFF), glyph = U32(t, p + 8);
    for (quint32 c = first; c <= last; ++c)
      if (glyph + (c - first) != 0) m[c] = glyph + (c - first);
  }
}

void ReadFormat4(const QByteArray& t, qsizetype at, CharMap& m) {
  const qsizetype segX2 = U16(t, at + 6);
  const qsizetype ends = at + 14, starts = ends + segX2 + 2, deltas = starts + segX2, offsets = deltas + segX2;
  for (qsizetype s = 0; s < segX2; s += 2) {
    const quint32 first = U16(t, starts + s), last = U16(t, ends + s);
    const quint16 delta = U16(t, deltas + s), rangeOffset = U16(t, offsets + s);
    for (quint32 c = first; c <= last && c != 0xFFFF; ++c) {
      quint16 glyph = 0;
      if (rangeOffset == 0) {
        glyph = static_cast<quint16>(c + delta);
      } else {
        glyph = U16(t, offsets + s + rangeOffset + 2 * static_cast<qsizetype>(c - first));
        if (glyph != 0) glyph = static_cast<quint16>(glyph + delta);
      }
      if (glyph != 0) m[c] = glyph;
    }
  }
}

// The Unicode character map of a 'cmap' table: the full one (format 12)
// when the font has it, else the one of the basic plane (format 4).
CharMap ReadCharMap(const QByteArray& t) {
  qsizetype best = -1;
  int bestScore = 0;
  const int n = U16(t, 2);
  for (int i = 0; i < n; ++i) {
    const int platform = U16(t, 4 + 8 * i), encoding = U16(t, 6 + 8 * i);
    const qsizetype at = U32(t, 8 + 8 * i);
    const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
    const int format = U16(t, at);
    const int score = !unicode ? 0 : format == 12 ? 2 : format == 4 ? 1 : 0;
    if (score > bestScore) {
      bestScore = score;
      best = at;
    }
  }
  CharMap m;
  if (bestScore == 2) ReadFormat12(t, best, m);
  else if (bestScore == 1) ReadFormat4(t, best, m);
  return m;
}

bool IsUnifiedIdeograph(char32_t c) {
  return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Drops the code points below the ideographs (the radicals) that share an
// ideograph's glyph, so that the glyph reads back as the ideograph.
void KeepIdeographsOwnGlyphs(CharMap& m) {
  std::vector<quint32> ideographGlyphs;
  for (const auto& [c, g] : m)
    if (IsUnifiedIdeograph(c)) ideographGlyphs.push_back(g);
  std::sort(ideographGlyphs.begin(), ideographGlyphs.end());
  for (auto it = m.begin(); it != m.end() && it->first < 0x3400;) {
    if (std::binary_search(ideographGlyphs.begin(), ideographGlyphs.end(), it->second)) it = m.erase(it);
    else ++it;
  }
}

// One format-12 subtable, listed as Unicode (0, 4) and as Windows full
// Unicode (3, 10): a font engine looking for either finds the same map, and
// none makes one up from glyph names.
QByteArray BuildCharMapTable(const CharMap& m) {
  std::vector<std::array<quint32, 3>> groups;  // first, last, glyph of first
  for (const auto& [c, g] : m) {
    if (!groups.empty() && groups.back()[1] + 1 == c && groups.back()[2] + (c - groups.back()[0]) == g) groups.back()[1] = c;
    else groups.push_back({static_cast<quint32>(c), static_cast<quint32>(c), g});
  }
  QByteArray t;
  Put16(t, 0);
  Put16(t, 2);
  for (const auto [platform, encoding] : {std::pair<quint16, quint16>{0, 4}, {3, 10}}) {
    Put16(t, platform);
    Put16(t, encoding);
    Put32(t, 20);
  }
  Put16(t, 12);
  Put16(t, 0);
  Put32(t, static_cast<quint32>(16 + 12 * groups.size()));
  Put32(t, 0);
  Put32(t, static_cast<quint32>(groups.size()));
  for (const auto& g : groups)
    for (quint32 v : g) Put32(t, v);
  return t;
}

QByteArray BuildNameTable(const QString& family, bool bold) {
  const QString style = bold ? QStringLiteral("Bold") : QStringLiteral("Regular");
  QString postscript = family;
  postscript.remove(QLatin1Char(' '));
  const std::pair<quint16, QString> names[] = {
      {1, family}, {2, style}, {4, family + QLatin1Char(' ') + style}, {6, postscript + QLatin1Char('-') + style}};
  QByteArray records, strings;
  for (const auto& [id, text] : names) {
    QByteArray utf16;
    for (QChar ch : text) Put16(utf16, ch.unicode());
    Put16(records, 3);       // Windows
    Put16(records, 1);       // Unicode
    Put16(records, 0x409);   // English
    Put16(records, id);
    Put16(records, static_cast<quint16>(utf16.size()));
    Put16(records, static_cast<quint16>(strings.size()));
    strings += utf16;
  }
  QByteArray t;
  Put16(t, 0);
  Put16(t, static_cast<quint16>(std::size(names)));
  Put16(t, static_cast<quint16>(6 + records.size()));
  return t + records + strings;
}

// The font file of the given tables, in tag order, each on a 4-byte
// boundary. Checksums are left at 0: font engines do not check them.
QByteArray BuildFontFile(std::vector<std::pair<QByteArray, QByteArray>> tables) {
  std::sort(tables.begin(), tables.end());
  const bool cff = std::any_of(tables.begin(), tables.end(), [](const auto& t) { return t.first == "CFF "; });
  const auto n = static_cast<quint16>(tables.size());
  quint16 power = 1, log2 = 0;
  while (power * 2 <= n) {
    power = static_cast<quint16>(power * 2);
    ++log2;
  }
  QByteArray file;
  Put32(file, cff ? 0x4F54544Fu : 0x00010000u);  // 'OTTO' or TrueType outlines
  Put16(file, n);
  Put16(file, static_cast<quint16>(16 * power));
  Put16(file, log2);
  Put16(file, static_cast<quint16>(16 * n - 16 * power));
  QByteArray body;
  const qsizetype start = 12 + 16 * static_cast<qsizetype>(n);
  for (const auto& [tag, data] : tables) {
    file += tag;
    Put32(file, 0);
    Put32(file, static_cast<quint32>(start + body.size()));
    Put32(file, static_cast<quint32>(data.size()));
    body += data;
    while (body.size() % 4 != 0) body.append('\0');
  }
  return file + body;
}

// The page face of one weight of a font as a font file of `family`; empty
// when the font has no tables to build it from.
QByteArray BuildPageFace(const QRawFont& raw, const QString& family, bool bold) {
  if (!raw.isValid()) return QByteArray();
  CharMap map = ReadCharMap(raw.fontTable("cmap"));
  if (map.empty()) return QByteArray();
  KeepIdeographsOwnGlyphs(map);
  std::vector<std::pair<QByteArray, QByteArray>> tables{{"cmap", BuildCharMapTable(map)},
                                                        {"name", BuildNameTable(family, bold)}};
  // Everything of the face but its glyph substitutions and its own names.
  for (const char* tag : {"BASE", "CFF ", "CFF2", "GDEF", "GPOS", "OS/2", "VORG", "cvt ", "fpgm", "gasp", "glyf", "hdmx",
                          "head", "hhea", "hmtx", "kern", "loca", "maxp", "post", "prep", "vhea", "vmtx"}) {
    const QByteArray data = raw.fontTable(tag);
    if (!data.isEmpty()) tables.emplace_back(QByteArray(tag), data);
  }
  return BuildFontFile(std::move(tables));
}

// Where the built faces are kept from run to run: $XDG_CACHE_HOME/mirukano
// (default ~/.cache/mirukano).
QString CacheFolder() {
  QString base = qEnvironmentVariable("XDG_CACHE_HOME");
  if (!QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.cache");
  return base + QStringLiteral("/mirukano");
}

const QString kFacePrefix = QStringLiteral("page-");

// The page face files of this version and of the earlier ones: page-<key>.otf
// and page-<key>b.otf (since the faces are kept in the cache folder),
// page<n>.otf and page<n>b.otf (the first version, which kept them in the
// temporary folder only), and a file that QSaveFile left half-written under a
// name of its own (<name>.XXXXXX).
bool IsFaceFile(const QString& name) {
  static const QRegularExpression face(QStringLiteral("^page(-[0-9a-f]{16}|[0-9]+)b?\\.otf(\\.[A-Za-z]{6})?$"));
  return face.match(name).hasMatch();
}

// The faces of a run whose cache folder cannot take them: a folder of the
// run in the temporary folder, mirukano-page-faces-XXXXXX, with a lock file
// that the run holds while it lives. Removed at the run's end; a run that is
// killed leaves it, and a later run removes it (SweepRunFolders).
const QString kRunFolderPrefix = QStringLiteral("mirukano-page-faces-");
const QString kRunLock = QStringLiteral("run.lock");

// Removes the face files of a folder; true when it holds nothing else but
// the names in `also`.
bool RemoveFaceFiles(const QDir& folder, const QStringList& also = {}) {
  bool onlyFaces = true;
  for (const QFileInfo& f : folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
    if (f.isFile() && !f.isSymLink() && IsFaceFile(f.fileName())) QFile::remove(f.filePath());
    else if (!also.contains(f.fileName())) onlyFaces = false;
  }
  return onlyFaces;
}

struct RunFaces {
  QTemporaryDir dir{QDir::tempPath() + QLatin1Char('/') + kRunFolderPrefix + QStringLiteral("XXXXXX")};
  QLockFile lock{dir.filePath(kRunLock)};
  // The faces go first and the lock next, so that the folder holds no face
  // once it holds no lock, then the folder (QTemporaryDir).
  ~RunFaces() {
    if (dir.isValid()) RemoveFaceFiles(QDir(dir.path()));
    lock.unlock();
  }
};

std::unique_ptr<RunFaces>& RunFacesOfThisRun() {
  static std::unique_ptr<RunFaces> run;
  return run;
}

// The folder of this run for its faces, made (and locked) when first asked
// for; none when it cannot be made or locked.
RunFaces* RunFolder() {
  std::unique_ptr<RunFaces>& run = RunFacesOfThisRun();
  if (run && run->dir.isValid() && run->lock.isLocked() && QFileInfo(run->dir.path()).isDir()) return run.get();
  run.reset();
  auto made = std::make_unique<RunFaces>();
  if (!made->dir.isValid()) return nullptr;
  // Only a lock whose process has gone is taken over, never one for its age.
  made->lock.setStaleLockTime(0);
  if (!made->lock.tryLock(0)) return nullptr;  // the folder goes with `made`
  run = std::move(made);
  return run.get();
}

// A lock file that names this process but is not its own folder's was left
// by an earlier process that had the same process id, which QLockFile takes
// for this live one. Taken over when no process holds the file.
bool TakeLockOfEarlierProcessWithOurId(QLockFile& lock) {
  qint64 pid = 0;
  QString host;
  if (!lock.getLockInfo(&pid, &host, nullptr)) return false;
  if (pid != QCoreApplication::applicationPid() || host != QSysInfo::machineHostName()) return false;
  return lock.removeStaleLockFile() && lock.tryLock(0);
}

// Removes what runs that have gone left of their faces in the temporary
// folder, and only that: folders of this user, of the names above, holding
// nothing but face files and (this version's) the lock.
//  - This version's run folders: a folder whose lock can be taken, because
//    its run has gone, is emptied and removed; a live run holds its lock
//    (a lock file is taken over only when its process has gone or is
//    another program that got its id, and never while a live process holds
//    the file), and a folder without a lock file is being made or removed
//    by its run: both are left.
//  - Earlier versions' run folders (a QTemporaryDir of the program's name,
//    <name>-XXXXXX) carry no lock: they are removed only by a run that holds
//    the previous-instance lock, which no other run of the program of this
//    user can hold at the same time (earlier versions took the same lock at
//    start); a run beside it (a test program) leaves them.
void SweepRunFolders() {
  const QDir tmp(QDir::tempPath());
  const uint me = ::geteuid();
  const RunFaces* own = RunFacesOfThisRun().get();
  const QString ownPath = own ? QFileInfo(own->dir.path()).absoluteFilePath() : QString();
  const QDir::Filters dirs = QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden;
  for (const QFileInfo& f : tmp.entryInfoList({kRunFolderPrefix + QLatin1Char('*')}, dirs)) {
    if (f.isSymLink() || !f.isDir() || f.ownerId() != me || f.absoluteFilePath() == ownPath) continue;
    const QDir folder(f.absoluteFilePath());
    if (!QFileInfo::exists(folder.filePath(kRunLock))) continue;
    QLockFile lock(folder.filePath(kRunLock));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0) && !TakeLockOfEarlierProcessWithOurId(lock)) continue;
    const bool onlyFaces = RemoveFaceFiles(folder, {kRunLock});
    lock.unlock();
    if (onlyFaces) tmp.rmdir(f.fileName());
  }
  if (!HoldsInstanceLock()) return;
  const QString app = QCoreApplication::applicationName();
  if (app.isEmpty()) return;
  const QRegularExpression earlier(QLatin1Char('^') + QRegularExpression::escape(app) + QStringLiteral("-[A-Za-z]{6}$"));
  for (const QFileInfo& f : tmp.entryInfoList({app + QStringLiteral("-*")}, dirs)) {
    if (f.isSymLink() || !f.isDir() || f.ownerId() != me || !earlier.match(f.fileName()).hasMatch()) continue;
    const QDir folder(f.absoluteFilePath());
    const QFileInfoList entries = folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    const bool onlyFaces = !entries.isEmpty() && std::all_of(entries.begin(), entries.end(), [](const QFileInfo& e) {
      return e.isFile() && !e.isSymLink() && IsFaceFile(e.fileName());
    });
    if (!onlyFaces) continue;
    RemoveFaceFiles(folder);
    tmp.rmdir(f.fileName());
  }
}

// Changes with every change to the faces' build above, so that no run takes
// the faces of an older build from the cache folder.
constexpr char kFaceBuild[] = "page face 1";

QString FaceName(const QString& key, bool bold) {
  return kFacePrefix + key + (bold ? QStringLiteral("b.otf") : QStringLiteral(".otf"));
}

// Names the faces of a source font after what they are built from: its
// header table (revision, checksum of the whole font, dates), names and
// weight, and the build's version. A changed font or build gets
// faces of its own; an unchanged one finds the faces of an earlier run.
QString FaceKey(const QRawFont& regular, const QRawFont* bold) {
  QCryptographicHash h(QCryptographicHash::Sha1);
  h.addData(QByteArrayView(kFaceBuild));
  for (const QRawFont* f : {&regular, bold}) {
    if (!f) continue;
    h.addData(f->familyName().toUtf8() + '\0' + f->styleName().toUtf8() + '\0' + QByteArray::number(f->weight()));
    h.addData(f->fontTable("head"));
    h.addData(f->fontTable("maxp").left(6));  // version and glyph count
  }
  return QString::fromLatin1(h.result().toHex().left(16));
}

// Writes a face under its name, whole or not at all: it is written under a
// name of its own and renamed, so no run takes a partial face for one.
bool WriteFace(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

// Removes the faces (and half-written files) of the cache folder but those
// named: those of an older font or of a run that was ended while writing.
void RemoveStaleFaces(QDir folder, const QStringList& keep) {
  for (const QString& name : folder.entryList({kFacePrefix + QLatin1Char('*')}, QDir::Files))
    if (!keep.contains(name)) folder.remove(name);
}

// Registers the face file of `raw` called `name`: the cache folder's copy
// when it is there, else a new one written there or, failing that, in the
// run's own folder. From a file, not from memory: only a face with a file is
// embedded in a PDF as a font; one from memory would be drawn as outlines
// without text.
bool AddPageFace(const QRawFont& raw, const QString& family, bool bold, const QString& name) {
  const QString cached = QDir(CacheFolder()).filePath(name);
  if (QFile::exists(cached)) {
    if (QFontDatabase::addApplicationFont(cached) >= 0) return true;
    QFile::remove(cached);  // not a font: built again
  }
  const QByteArray bytes = BuildPageFace(raw, family, bold);
  if (bytes.isEmpty()) return false;
  if (QDir().mkpath(CacheFolder()) && WriteFace(cached, bytes) && QFontDatabase::addApplicationFont(cached) >= 0)
    return true;
  QFile::remove(cached);
  RunFaces* run = RunFolder();
  if (!run) return false;
  const QString path = run->dir.filePath(name);
  if (WriteFace(path, bytes) && QFontDatabase::addApplicationFont(path) >= 0) return true;
  QFile::remove(path);
  return false;
}

// The page faces of one source family in this run.
struct SourceFaces {
  QString family;  // the page face's family
  QString key;
  bool regular = false, bold = false;  // registered
  bool wantBold = false;               // the source has a bold face
  bool failed = false;                 // a face failed in the current document
};

QHash<QString, SourceFaces>& Sources() {
  static QHash<QString, SourceFaces> sources;
  return sources;
}

// The page face's family of a font family, empty when it cannot be built.
// A face that cannot be built or written now is tried again in the next
// document.
QString PageFamily(const QFont& font) {
  SourceFaces& s = Sources()[font.family()];
  const bool complete = s.regular && (s.bold || !s.wantBold);
  if (complete || s.failed) return s.regular ? s.family : QString();
  QFont regularFont = font;
  regularFont.setBold(false);
  regularFont.setItalic(false);
  const QRawFont regular = QRawFont::fromFont(regularFont);
  // A family without a bold face is made bold by the engine, as on screen.
  QFont boldFont = regularFont;
  boldFont.setBold(true);
  const QRawFont bold = QRawFont::fromFont(boldFont);
  if (s.key.isEmpty()) {
    s.wantBold = bold.isValid() && bold.weight() >= QFont::DemiBold;
    s.key = FaceKey(regular, s.wantBold ? &bold : nullptr);
    s.family = QStringLiteral("Mirukano Page ") + s.key;
  }
  static bool swept = false;  // once in a run, at its first print
  if (!swept) {
    swept = true;
    SweepRunFolders();
  }
  QStringList keep;
  for (const SourceFaces& f : std::as_const(Sources()))
    if (!f.key.isEmpty()) keep << FaceName(f.key, false) << FaceName(f.key, true);
  RemoveStaleFaces(QDir(CacheFolder()), keep);
  if (!s.regular) s.regular = AddPageFace(regular, s.family, false, FaceName(s.key, false));
  if (s.regular && s.wantBold && !s.bold) s.bold = AddPageFace(bold, s.family, true, FaceName(s.key, true));
  s.failed = !s.regular || (s.wantBold && !s.bold);
  return s.regular ? s.family : QString();
}

}  // namespace

void RetryPageFaces() {
  for (SourceFaces& s : Sources()) s.failed = false;
}

QFont PageFont(const QFont& font) {
  const QString family = PageFamily(font);
  if (family.isEmpty()) return font;
  QFont f = font;
  f.setFamilies({family});
  return f;
}

}  // namespace platform
