// Non-visual components of the class library: TTimer and TImageList.
#pragma once
#include <memory>
#include <vector>

#include "platform/vcl/component.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/graphics.h"

class QTimer;

// Fires OnTimer every Interval milliseconds while Enabled (and while an event loop runs); the
// handler runs inside the exception barrier.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;
    int Interval() const { return interval_; }
    void SetInterval(int ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool e);
    TNotifyEvent OnTimer;

private:
    void Apply();
    QTimer* timer_;
    int interval_ = 1000;
    bool enabled_ = true;
};

// A list of equally sized pictures, addressed by index.
class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* owner);
    ~TImageList() override;
    int Width = 16;
    int Height = 16;
    int Count() const { return static_cast<int>(images_.size()); }
    // Adds the picture (fitted to the list's size); pixels of the mask colour become transparent
    // (clNone keeps every pixel). Returns the new index.
    int AddMasked(const TBitmap& bmp, TColor maskColor);
    int Add(const TBitmap& bmp) { return AddMasked(bmp, clNone); }
    // Replaces picture i (false when there is none).
    bool ReplaceMasked(int index, const TBitmap& bmp, TColor maskColor);
    void Delete(int index);
    void Clear();
    // Copies picture i into the bitmap; false for an index outside the list.
    bool GetBitmap(int index, TBitmap& out) const;

private:
    std::vector<std::unique_ptr<TBitmap>> images_;
    std::unique_ptr<TBitmap> Fit(const TBitmap& bmp, TColor maskColor) const;
};
