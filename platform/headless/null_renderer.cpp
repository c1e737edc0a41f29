// A renderer that draws nothing: headless tests and --fast runs without a screenshot. Text is
// laid out on a fixed advance (0.55 em a character, lines of 1.2 em) so hit-tests still work.
#include <memory>

#include "platform/core/backend.h"
#include "platform/text_layout.h"

namespace engine {

namespace {
class NullRenderer : public Renderer {
 public:
  NullRenderer(int w, int h, float ratio) : w_(w), h_(h), ratio_(ratio) {}
  int width() const override { return w_; }
  int height() const override { return h_; }
  float pixelsPerPoint() const override { return ratio_; }
  void Begin(Color) override {}
  void DrawImage(const Image&, const Rect&, float) override {}
  void DrawText(const Text&, const Rect&, float) override {}
  void DrawPicture(const Picture&, const Rect&, Color) override {}
  void DrawRect(const Rect&, Color) override {}
  void DrawLabel(const Rect&, std::string_view, int, Color) override {}
  void Present() override {}
  std::optional<Picture> ReadPixels() override { return std::nullopt; }
  bool SupportsShader(std::string_view shader) const override {
    return shader.empty() || shader == "Silhouette";
  }
  std::vector<CharBox> Layout(const Text& label) override {
    return LayoutFixedAdvance(label, 0.55f);
  }

 private:
  int w_, h_;
  float ratio_;
};
}  // namespace

std::unique_ptr<Renderer> MakeNullRenderer(int w, int h, float pixelsPerPoint) {
  return std::make_unique<NullRenderer>(w, h, pixelsPerPoint > 0 ? pixelsPerPoint : 1);
}

}  // namespace engine
