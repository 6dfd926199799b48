#pragma once
// Recorders as folders that pyftpdlib serves: "S000000" and "MEMORY" below
// the root, or a flat root; files written as bytes.
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/ftpserver.h"
#include "support/testenv.h"

namespace ftptest {

class FtpTest : public zvtest::StateTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A recorder's root folder; nested: "S000000" and "MEMORY" are made and
  // the record files go into "S000000". The totalizer folder is the record
  // folder's name with "\T000000", as the recorder's server sees it.
  std::string MakeRecorder(const std::string& name, bool nested);
  std::string RecordDir(const std::string& root, bool nested) const;
  std::string TotalDir(const std::string& root, bool nested) const;
  static void Put(const std::string& folder, const std::string& name, const std::string& bytes);
  // Starts one server with the given roots on 127.0.0.1, .2, ...
  bool Serve(const std::vector<std::string>& roots, const QStringList& extra = {});

  zvtest::FtpServer server;
  QTemporaryDir remote;
};

// Bytes of every value, CR LF pairs included, so a text-mode transfer shows.
std::string BinaryBytes(std::size_t n, unsigned seed);

}  // namespace ftptest
