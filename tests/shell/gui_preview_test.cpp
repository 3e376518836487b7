// The file dialogs' preview pane: made on a worker thread, one at a time,
// with selections passed over dropped; and the preview pictures themselves,
// bounded in what they decode.
#include <QImageWriter>
#include <QTest>
#include <QThread>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "gui_test_support.h"
#include "shell/gui/image_preview.h"
#include "shell/gui/preview_picture.h"

namespace vorn {
namespace {

// Holds the worker in the preview maker until the test opens it, and
// records which files were made on which thread.
class GatedMaker {
 public:
  PreviewPicture operator()(const std::string& fileName, QSize box) {
    std::unique_lock lock(mutex_);
    made_.push_back(fileName);
    onInterfaceThread_ = onInterfaceThread_ || QThread::currentThread() == qApp->thread();
    opened_.wait(lock, [this] { return open_; });
    lock.unlock();
    return MakePreviewPicture(fileName, box);
  }
  void Open() {
    const std::lock_guard lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }
  std::vector<std::string> Made() {
    const std::lock_guard lock(mutex_);
    return made_;
  }
  bool OnInterfaceThread() {
    const std::lock_guard lock(mutex_);
    return onInterfaceThread_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
  std::vector<std::string> made_;
  bool onInterfaceThread_ = false;
};

class PreviewTest : public test::GuiTest {
 protected:
  std::string Ppm(const std::string& name, int width, int height) {
    test::WritePpm(Folder(name), width, height);
    return Folder(name);
  }
};

TEST_F(PreviewTest, MadeOffTheInterfaceThreadAndPassedOverSelectionsAreDropped) {
  auto gate = std::make_shared<GatedMaker>();
  ImagePreview preview;
  preview.SetPreviewMaker([gate](const std::string& file, QSize box) { return (*gate)(file, box); });
  const std::string first = Ppm("first.ppm", 3, 2);
  const std::string passed = Ppm("passed.ppm", 5, 4);
  const std::string last = Ppm("last.ppm", 7, 6);

  preview.ShowFile(first);
  QTRY_COMPARE(gate->Made().size(), std::size_t{1});
  // The interface goes on while the first is being made.
  preview.ShowFile(passed);
  preview.ShowFile(last);
  EXPECT_TRUE(preview.Busy());
  EXPECT_EQ(preview.Caption(), "");
  gate->Open();

  QTRY_COMPARE(preview.Caption(), QString("7 x 6"));
  QTRY_VERIFY(!preview.Busy());
  EXPECT_EQ(gate->Made(), (std::vector<std::string>{first, last})) << "the passed-over selection was never made";
  EXPECT_FALSE(gate->OnInterfaceThread());
}

TEST_F(PreviewTest, PictureArrivingAfterTheSelectionMovedOnIsThrownAway) {
  auto gate = std::make_shared<GatedMaker>();
  ImagePreview preview;
  preview.SetPreviewMaker([gate](const std::string& file, QSize box) { return (*gate)(file, box); });
  preview.ShowFile(Ppm("slow.ppm", 9, 9));
  QTRY_COMPARE(gate->Made().size(), std::size_t{1});
  preview.ShowFile(Folder(""));  // a folder now: nothing to show
  gate->Open();
  QTRY_VERIFY(!preview.Busy());
  QTest::qWait(20);
  EXPECT_EQ(preview.Caption(), "") << "the slow picture is not the selection's";
}

// A JPEG is decoded at a reduced scale into the box; other kinds are read
// whole only below the limit their header is checked against.
TEST_F(PreviewTest, PicturesFitTheBoxAndLargeOnesAreNotDecoded) {
  const std::string jpeg = Folder("wide.jpg");
  QImage photo(1600, 800, QImage::Format_RGB32);
  photo.fill(QColor(200, 120, 40));
  ASSERT_TRUE(QImageWriter(QString::fromStdString(jpeg), "jpeg").write(photo));
  const PreviewPicture fromJpeg = MakePreviewPicture(jpeg, QSize(200, 200));
  EXPECT_EQ(fromJpeg.fullSize, QSize(1600, 800));
  EXPECT_EQ(fromJpeg.picture.size(), QSize(200, 100));
  EXPECT_EQ(fromJpeg.picture.pixelColor(100, 50).red() / 8, 200 / 8);

  const PreviewPicture small = MakePreviewPicture(Ppm("small.ppm", 30, 10), QSize(200, 200));
  EXPECT_EQ(small.picture.size(), QSize(30, 10));

  // A header announcing more pixels than the limit: nothing is decoded (the
  // file holds no pixel data at all, which a decode would report).
  const std::string huge = Folder("huge.ppm");
  test::WriteWholeFile(huge, "P6\n5000 4000\n255\n");
  const PreviewPicture tooLarge = MakePreviewPicture(huge, QSize(200, 200));
  EXPECT_TRUE(tooLarge.picture.isNull());
  EXPECT_EQ(tooLarge.fullSize, QSize(5000, 4000));

  test::WriteWholeFile(Folder("noise.ppm"), "not a picture");
  EXPECT_TRUE(MakePreviewPicture(Folder("noise.ppm"), QSize(200, 200)).picture.isNull());
}

}  // namespace
}  // namespace vorn
