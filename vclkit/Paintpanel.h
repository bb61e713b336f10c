// TPaintPanel: a panel that shows a picture, once at its top-left corner or tiled over the whole
// panel, or (Transparent) paints no background so that its parent shows through; then its
// bevels and border, then OnPaint. It draws no caption.
#pragma once
#include <memory>
#include <vector>

#include "platform/vcl/canvas.h"
#include "platform/vcl/stdctrls.h"

class TPaintPanel : public TPanel {
public:
    explicit TPaintPanel(TComponent* owner);
    ~TPaintPanel() override;

    TPicture* Image() const { return image_.get(); }
    // Copies the picture (null: nothing).
    void SetImage(const TPicture* picture);
    bool Tiled() const { return tiled_; }
    // Switching tiling on makes the panel opaque.
    void SetTiled(bool on);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);
    int BevelWidth = 1;
    TNotifyEvent OnPaint;

    // Where the tiles of a picture of bw x bh go on a panel of w x h: left to right, then top to
    // bottom, while the position is inside the panel.
    static std::vector<TPoint> TilePositions(int w, int h, int bw, int bh);

    // The colour is painted by the panel itself (never as the widget's own background).
    void SetColor(TColor c) override;
    TCanvas* Canvas() { return &canvas_; }
    virtual void Paint();
    bool QtEvent(QObject* obj, QEvent* e) override;

private:
    std::unique_ptr<TPicture> image_;
    bool tiled_ = false;
    bool transparent_ = true;
    TCanvas canvas_;
};
