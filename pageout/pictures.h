// The pictures of a printout: image items of the queue header, each inline
// ("where,layout+copies<<8,x,y,dx,dy,measure,path") or a reference ("#file,section") to a picture
// description in an ini file. They are read once and drawn on every page in two passes, under
// the text (layout 1) and over it (layout -1), filtered by page and copy.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

class TDib;
class TDC;
using TXDib = TDib;

// A shared picture record (shared by its TImage handles): the bitmap and its placement.
struct TBitmapRef {
    TBitmapRef();
    ~TBitmapRef();
    std::unique_ptr<TXDib> Dib;
    bool LoadFailed = false;  // the file could not be read (reported once)
    char Path[256];
    int32_t Where = 0;
    int32_t Layout = 1;
    int32_t X = 0, Y = 0, DX = 0, DY = 0;
    int32_t Measure = 1;
    int32_t Position = -1;
    int32_t Copies = 0;
};

// A handle to one shared picture record. Its linker name is pageout::TImage: the class library
// has a TImage control, and a process may load both libraries.
namespace pageout {
class TImage {
public:
    TImage() = default;
    explicit TImage(std::shared_ptr<TBitmapRef> ref) : ref_(std::move(ref)) {}
    TBitmapRef* operator->() const { return ref_.get(); }
    TBitmapRef& operator*() const { return *ref_; }

private:
    std::shared_ptr<TBitmapRef> ref_;
};
}  // namespace pageout
using pageout::TImage;
class TImages : public std::vector<TImage> {};

class TPictures {
public:
    explicit TPictures(int count);
    ~TPictures();

    int AddPicture(char* item, int load);
    int AnalysePicture(char* item);
    int LoadPictureProfile(const char* item);
    int LoadPictures();
    int DrawPictures(TDC* dc, unsigned key, int pass);

    int GetClassStatus() const { return status_; }
    int GetCount() const { return static_cast<int>(images_.size()); }
    const TBitmapRef& GetPicture(int i) const { return *images_[static_cast<size_t>(i)]; }

private:
    TImages images_;
    int status_ = 0;
    int pass_ = 1;
    TBitmapRef scratch_;
};
