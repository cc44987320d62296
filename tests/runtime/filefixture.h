// A small folder tree for the file-name tests: made under VELMORA_HOME for one
// test, with the current folder moved into it and put back afterwards.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "runtime/filenames.h"
#include "runtime/folders.h"

class FileTreeTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tree_.isValid());
    oldCwd_ = QDir::currentPath();
    root_ = QFileInfo(tree_.path()).canonicalFilePath() + u'/';
    ClearFolderListingCache();
  }
  void TearDown() override { QDir::setCurrent(oldCwd_); }

  // Root of the tree, with a trailing "/".
  const QString& Root() const { return root_; }
  // Writes a file (folders made as needed); Bytes is its content.
  QString Write(const QString& relative, const QByteArray& bytes = "some text") {
    const QString path = root_ + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << relative.toStdString();
    f.write(bytes);
    return path;
  }
  QString MakeFolder(const QString& relative) {
    QDir().mkpath(root_ + relative);
    return root_ + relative + u'/';
  }
  void ChangeTo(const QString& relative) { ASSERT_TRUE(QDir::setCurrent(root_ + relative)); }
  // A file that starts with a 16-byte kind tag at byte 3.
  static QByteArray Tagged(const char* tag) { return QByteArray("\x01\x02\x03") + tag + QByteArray(20, 'x'); }

 private:
  QTemporaryDir tree_{VelmoraHome() + QStringLiteral("/tree-XXXXXX")};
  QString oldCwd_;
  QString root_;
};
