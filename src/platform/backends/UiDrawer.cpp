#include "platform/backends/UiDrawer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/ads/Ads.h"
#include "platform/backends/TextCache.h"
#include "platform/ui/UiSystem.h"

namespace eng::imgui {
namespace {

ImU32 Col(Color c) {
    auto b = [](float v) { return int(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

struct Box {
    ImVec2 min, max;
    ImVec2 center() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2}; }
    float w() const { return max.x - min.x; }
    float h() const { return max.y - min.y; }
    // Point at fractions of the box (0,0 top left).
    ImVec2 at(float u, float v) const { return {min.x + w() * u, min.y + h() * v}; }
};

// Rounded corners and discs come from coverage pictures in the font atlas, one per whole radius up
// to this, baked by Fonts::Load; larger ones are drawn as ImGui's polygons.
constexpr int kMaxCornerRadius = 64;

// A rectangle with corners of radius `r` (at most half its sides) in nine quads: the corners from
// the baked quarter disc of the nearest radius, scaled, the edges from its innermost column and row,
// the middle plain. Its edges fade over a pixel as ImGui's anti-aliased fringe does, from 18
// triangles where ImGui's polygon takes 70 to 90 (llvmpipe's cost is mostly per triangle). False
// when there is no picture for that radius.
bool FillRounded(ImDrawList& dl, ImVec2 a, ImVec2 b, float r, ImU32 col, const std::vector<int>& corners) {
    const int R = int(std::lround(r));
    if (R < 1 || R >= int(corners.size()) || corners[size_t(R)] < 0) return false;
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    const ImFontAtlasCustomRect* q = atlas->GetCustomRectByIndex(corners[size_t(R)]);
    const float tw = float(atlas->TexWidth), th = float(atlas->TexHeight);
    // The picture holds a quarter disc of radius R, R + 2 texels a side, centred between its last
    // two texels (which are alike), so at radius R its texel centres fall on pixel centres and the
    // fade comes out as ImGui's. The quads span the first texel's centre to the disc's centre:
    // filtering never reads past the picture, and quads meet on equal texels.
    const float uOut = (float(q->X) + 0.5f) / tw, uIn = float(q->X + R + 1) / tw;
    const float vOut = (float(q->Y) + 0.5f) / th, vIn = float(q->Y + R + 1) / th;
    const float ext = (float(R) + 0.5f) * r / float(R);
    const float x0 = a.x + r - ext, x1 = a.x + r, x2 = b.x - r, x3 = b.x - r + ext;
    const float y0 = a.y + r - ext, y1 = a.y + r, y2 = b.y - r, y3 = b.y - r + ext;
    auto quad = [&](float xa, float ya, float xb, float yb, ImVec2 uva, ImVec2 uvb) {
        if (xb - xa <= 0 || yb - ya <= 0) return;
        dl.PrimReserve(6, 4);
        dl.PrimRectUV({xa, ya}, {xb, yb}, uva, uvb, col);
    };
    quad(x0, y0, x1, y1, {uOut, vOut}, {uIn, vIn});
    quad(x1, y0, x2, y1, {uIn, vOut}, {uIn, vIn});
    quad(x2, y0, x3, y1, {uIn, vOut}, {uOut, vIn});
    quad(x0, y1, x1, y2, {uOut, vIn}, {uIn, vIn});
    const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
    quad(x1, y1, x2, y2, white, white);
    quad(x2, y1, x3, y2, {uIn, vIn}, {uOut, vIn});
    quad(x0, y2, x1, y3, {uOut, vIn}, {uIn, vOut});
    quad(x1, y2, x2, y3, {uIn, vIn}, {uIn, vOut});
    quad(x2, y2, x3, y3, {uIn, vIn}, {uOut, vOut});
    return true;
}

void FillCircle(ImDrawList& dl, ImVec2 c, float r, ImU32 col, const std::vector<int>& corners) {
    if (!FillRounded(dl, {c.x - r, c.y - r}, {c.x + r, c.y + r}, r, col, corners)) dl.AddCircleFilled(c, r, col, 0);
}

// A filled rectangle with round corners, as ImDrawList::AddRectFilled draws it: from the corner
// pictures when there is one for its radius, else ImGui's outline and anti-aliased fringe filled
// with a fan at each corner and five rectangles instead of one fan from the first corner (llvmpipe
// bins every triangle into each 64-pixel tile it crosses; a single fan's long thin ones cross many).
void FillRoundRect(ImDrawList& dl, ImVec2 a, ImVec2 b, ImU32 col, float rounding, const std::vector<int>& corners) {
    if (rounding < 0.5f || b.x - a.x < 4 || b.y - a.y < 4) {
        dl.AddRectFilled(a, b, col, rounding);
        return;
    }
    // The radius as ImGui's PathRect clamps it, leaving a pixel of straight edge.
    if (FillRounded(dl, a, b, std::min({rounding, (b.x - a.x) * 0.5f - 1, (b.y - a.y) * 0.5f - 1}), col, corners))
        return;
    dl.PathRect(a, b, rounding);
    ImVector<ImVec2>& path = dl._Path;
    const int n = path.Size, arc = n / 4;
    // PathRect clamps the radius to leave a pixel of straight edge.
    const float r = std::min({rounding, (b.x - a.x) * 0.5f - 1, (b.y - a.y) * 0.5f - 1});
    auto near = [](float u, float v) { return std::fabs(u - v) < 0.01f; };
    // Four arcs of the same length: top left, top right, bottom right, bottom left.
    if (n < 8 || n % 4 != 0 || !near(path[0].x, a.x) || !near(path[arc].y, a.y) || !near(path[2 * arc].x, b.x) ||
        !near(path[3 * arc].y, b.y)) {
        dl.PathFillConvex(col);
        return;
    }
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    const bool aa = (dl.Flags & ImDrawListFlags_AntiAliasedFill) != 0;
    const int fillIdx = 4 * (arc - 1) * 3 + 10 * 3, fringeIdx = aa ? n * 6 : 0;
    dl.PrimReserve(fillIdx + fringeIdx, (aa ? 2 * n : n) + 4);
    const ImDrawIdx base = ImDrawIdx(dl._VtxCurrentIdx);
    const ImU32 clear = col & ~IM_COL32_A_MASK;
    const float half = dl._FringeScale * 0.5f;
    // Path points pulled in by half the fringe, with the fringe's outer edge half out (inner at
    // even vertices, outer at odd ones): the edge normals averaged and lengthened at corners.
    for (int i = 0; i < n; ++i) {
        const ImVec2 p = path[i];
        if (!aa) {
            dl.PrimWriteVtx(p, uv, col);
            continue;
        }
        auto normal = [&](int from) {
            ImVec2 q0 = path[from], q1 = path[(from + 1) % n];
            float dx = q1.x - q0.x, dy = q1.y - q0.y, len2 = dx * dx + dy * dy;
            float inv = len2 > 0 ? 1 / std::sqrt(len2) : 0;
            return ImVec2{dy * inv, -dx * inv};
        };
        ImVec2 n0 = normal((i + n - 1) % n), n1 = normal(i);
        float mx = (n0.x + n1.x) * 0.5f, my = (n0.y + n1.y) * 0.5f, d2 = mx * mx + my * my;
        if (d2 > 0.000001f) {
            float inv2 = std::min(1 / d2, 100.0f);
            mx *= inv2, my *= inv2;
        }
        mx *= half, my *= half;
        dl.PrimWriteVtx({p.x - mx, p.y - my}, uv, col);
        dl.PrimWriteVtx({p.x + mx, p.y + my}, uv, clear);
    }
    const ImDrawIdx centre = ImDrawIdx(base + (aa ? 2 * n : n));
    const ImVec2 centres[4] = {{a.x + r, a.y + r}, {b.x - r, a.y + r}, {b.x - r, b.y - r}, {a.x + r, b.y - r}};
    for (const ImVec2& c : centres) dl.PrimWriteVtx(c, uv, col);
    auto inner = [&](int i) { return ImDrawIdx(base + (aa ? 2 * (i % n) : i % n)); };
    auto tri = [&](ImDrawIdx x, ImDrawIdx y, ImDrawIdx z) {
        dl._IdxWritePtr[0] = x, dl._IdxWritePtr[1] = y, dl._IdxWritePtr[2] = z;
        dl._IdxWritePtr += 3;
    };
    for (int c = 0; c < 4; ++c) {
        const ImDrawIdx mid = ImDrawIdx(centre + c), next = ImDrawIdx(centre + (c + 1) % 4);
        for (int i = c * arc; i + 1 < (c + 1) * arc; ++i) tri(mid, inner(i), inner(i + 1));
        // The straight edge to the next corner.
        tri(mid, inner((c + 1) * arc - 1), inner((c + 1) * arc));
        tri(mid, inner((c + 1) * arc), next);
    }
    tri(centre, ImDrawIdx(centre + 1), ImDrawIdx(centre + 2));
    tri(centre, ImDrawIdx(centre + 2), ImDrawIdx(centre + 3));
    if (aa)
        for (int i0 = n - 1, i1 = 0; i1 < n; i0 = i1++) {
            ImDrawIdx in0 = inner(i0), in1 = inner(i1), out0 = ImDrawIdx(in0 + 1), out1 = ImDrawIdx(in1 + 1);
            tri(in1, in0, out0);
            tri(out0, out1, in1);
        }
    path.Size = 0;
}

// The built-in icons: a few primitives each, tinted by the image's colour.
bool DrawIcon(ImDrawList& dl, std::string_view name, Box b, Color tint, const std::vector<int>& corners) {
    float s = std::min(b.w(), b.h());
    ImVec2 c = b.center();
    Box q{{c.x - s / 2, c.y - s / 2}, {c.x + s / 2, c.y + s / 2}};
    auto col = [&](uint8_t r, uint8_t g, uint8_t bl, uint8_t a = 255) {
        return Col(Mul(Color::Rgb8(r, g, bl, a), tint));
    };
    float r = s / 2;
    if (name == "circle") {
        FillCircle(dl, c, r, Col(tint), corners);
    } else if (name == "ring") {
        dl.AddCircle(c, r * 0.96f, Col(tint), 0, std::max(2.0f, s * 0.04f));
    } else if (name == "disc") {
        // A coin-like disc in the tint: a darker rim, the face, and a light ring.
        Color shade = Color::Lerp(Color::Black(), tint, 0.82f), light = Color::Lerp(tint, Color::White(), 0.55f);
        shade.a = light.a = tint.a;
        FillCircle(dl, c, r, Col(shade), corners);
        FillCircle(dl, c, r * 0.8f, Col(tint), corners);
        dl.AddCircle(c, r * 0.55f, Col(light), 0, std::max(1.5f, s * 0.07f));
    } else if (name == "crystal") {
        // A cut stone in the tint: the crown, a darker pavilion and a light edge.
        Color shade = Color::Lerp(Color::Black(), tint, 0.75f), light = Color::Lerp(tint, Color::White(), 0.6f);
        shade.a = light.a = tint.a;
        ImVec2 l = q.at(0.08f, 0.38f), rr = q.at(0.92f, 0.38f), bot = q.at(0.5f, 0.95f);
        ImVec2 tl = q.at(0.28f, 0.05f), tr = q.at(0.72f, 0.05f);
        ImVec2 poly[] = {tl, tr, rr, bot, l};
        dl.AddConvexPolyFilled(poly, 5, Col(tint));
        ImVec2 face[] = {l, rr, bot};
        dl.AddConvexPolyFilled(face, 3, Col(shade));
        dl.AddLine(tl, l, Col(light), s * 0.04f);
    } else if (name == "star") {
        ImVec2 pts[10];
        for (int i = 0; i < 10; ++i) {
            float a = -kPi / 2 + float(i) * kPi / 5;
            float rad = i % 2 == 0 ? r : r * 0.45f;
            pts[i] = {c.x + std::cos(a) * rad, c.y + std::sin(a) * rad};
        }
        for (int i = 0; i < 10; i += 2) {
            ImVec2 tri[] = {pts[(i + 9) % 10], pts[i], pts[(i + 1) % 10]};
            dl.AddConvexPolyFilled(tri, 3, col(255, 205, 40));
        }
        ImVec2 inner[] = {pts[1], pts[3], pts[5], pts[7], pts[9]};
        dl.AddConvexPolyFilled(inner, 5, col(255, 205, 40));
    } else if (name == "lock") {
        FillRoundRect(dl, q.at(0.15f, 0.45f), q.at(0.85f, 0.95f), col(230, 180, 40), s * 0.08f, corners);
        dl.PathArcTo(q.at(0.5f, 0.45f), s * 0.24f, kPi, 2 * kPi, 16);
        dl.PathStroke(col(200, 200, 210), 0, s * 0.1f);
        FillCircle(dl, q.at(0.5f, 0.68f), s * 0.07f, col(90, 60, 10), corners);
    } else if (name == "heart") {
        FillCircle(dl, q.at(0.3f, 0.35f), s * 0.22f, col(230, 50, 70), corners);
        FillCircle(dl, q.at(0.7f, 0.35f), s * 0.22f, col(230, 50, 70), corners);
        ImVec2 tri[] = {q.at(0.1f, 0.45f), q.at(0.9f, 0.45f), q.at(0.5f, 0.92f)};
        dl.AddConvexPolyFilled(tri, 3, col(230, 50, 70));
    } else if (name == "skull") {
        FillCircle(dl, q.at(0.5f, 0.42f), s * 0.38f, col(235, 235, 225), corners);
        FillRoundRect(dl, q.at(0.3f, 0.6f), q.at(0.7f, 0.9f), col(235, 235, 225), s * 0.05f, corners);
        FillCircle(dl, q.at(0.36f, 0.45f), s * 0.1f, col(30, 30, 30), corners);
        FillCircle(dl, q.at(0.64f, 0.45f), s * 0.1f, col(30, 30, 30), corners);
    } else if (name == "arrow" || name == "play") {
        ImVec2 tri[] = {q.at(0.2f, 0.12f), q.at(0.88f, 0.5f), q.at(0.2f, 0.88f)};
        if (name == "arrow") {
            dl.AddRectFilled(q.at(0.08f, 0.4f), q.at(0.55f, 0.6f), Col(tint));
            tri[0] = q.at(0.5f, 0.15f), tri[2] = q.at(0.5f, 0.85f);
        }
        dl.AddConvexPolyFilled(tri, 3, Col(tint));
    } else if (name == "check") {
        ImVec2 p[] = {q.at(0.12f, 0.55f), q.at(0.4f, 0.82f), q.at(0.9f, 0.2f)};
        dl.AddPolyline(p, 3, col(70, 210, 90), 0, s * 0.14f);
    } else if (name == "cross") {
        dl.AddLine(q.at(0.15f, 0.15f), q.at(0.85f, 0.85f), col(230, 70, 60), s * 0.14f);
        dl.AddLine(q.at(0.85f, 0.15f), q.at(0.15f, 0.85f), col(230, 70, 60), s * 0.14f);
    } else if (name == "gear") {
        for (int i = 0; i < 8; ++i) {
            float a = float(i) * kPi / 4;
            ImVec2 d{std::cos(a), std::sin(a)};
            dl.AddLine({c.x + d.x * r * 0.5f, c.y + d.y * r * 0.5f}, {c.x + d.x * r * 0.95f, c.y + d.y * r * 0.95f},
                       Col(tint), s * 0.16f);
        }
        FillCircle(dl, c, r * 0.66f, Col(tint), corners);
        FillCircle(dl, c, r * 0.28f, col(40, 40, 50), corners);
    } else if (name == "cart") {
        FillRoundRect(dl, q.at(0.18f, 0.3f), q.at(0.88f, 0.65f), Col(tint), s * 0.05f, corners);
        dl.AddLine(q.at(0.05f, 0.18f), q.at(0.2f, 0.3f), Col(tint), s * 0.07f);
        FillCircle(dl, q.at(0.32f, 0.82f), s * 0.09f, Col(tint), corners);
        FillCircle(dl, q.at(0.76f, 0.82f), s * 0.09f, Col(tint), corners);
    } else if (name == "piggy") {
        FillCircle(dl, q.at(0.48f, 0.55f), s * 0.38f, col(245, 150, 180), corners);
        FillCircle(dl, q.at(0.86f, 0.55f), s * 0.12f, col(235, 120, 160), corners);
        ImVec2 ear[] = {q.at(0.3f, 0.25f), q.at(0.45f, 0.2f), q.at(0.35f, 0.08f)};
        dl.AddConvexPolyFilled(ear, 3, col(235, 120, 160));
        dl.AddRectFilled(q.at(0.38f, 0.17f), q.at(0.6f, 0.22f), col(90, 50, 60));
    } else if (name == "chest") {
        FillRoundRect(dl, q.at(0.08f, 0.35f), q.at(0.92f, 0.9f), col(150, 90, 40), s * 0.06f, corners);
        FillRoundRect(dl, q.at(0.08f, 0.15f), q.at(0.92f, 0.42f), col(175, 110, 50), s * 0.12f, corners);
        dl.AddRectFilled(q.at(0.44f, 0.3f), q.at(0.56f, 0.58f), col(250, 200, 60));
    } else if (name == "shield") {
        ImVec2 p[] = {q.at(0.15f, 0.12f), q.at(0.85f, 0.12f), q.at(0.85f, 0.5f), q.at(0.5f, 0.92f), q.at(0.15f, 0.5f)};
        dl.AddConvexPolyFilled(p, 5, col(90, 150, 230));
    } else if (name == "bolt") {
        ImVec2 p[] = {q.at(0.6f, 0.05f), q.at(0.3f, 0.55f), q.at(0.55f, 0.55f), q.at(0.4f, 0.95f),
                      q.at(0.75f, 0.4f), q.at(0.5f, 0.4f),  q.at(0.6f, 0.05f)};
        dl.AddPolyline(p, 7, col(255, 215, 40), 0, s * 0.08f);
    } else if (name == "trophy") {
        FillRoundRect(dl, q.at(0.25f, 0.1f), q.at(0.75f, 0.5f), col(250, 195, 40), s * 0.15f, corners);
        dl.AddRectFilled(q.at(0.44f, 0.5f), q.at(0.56f, 0.75f), col(220, 165, 30));
        FillRoundRect(dl, q.at(0.28f, 0.75f), q.at(0.72f, 0.9f), col(250, 195, 40), s * 0.03f, corners);
    } else if (name == "hand") {
        FillCircle(dl, q.at(0.5f, 0.62f), s * 0.27f, col(250, 215, 180), corners);
        FillRoundRect(dl, q.at(0.42f, 0.08f), q.at(0.58f, 0.55f), col(250, 215, 180), s * 0.08f, corners);
    } else {
        return false;
    }
    return true;
}

}  // namespace

void Fonts::Load() {
    ImGuiIO& io = ImGui::GetIO();
    const char* regularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const char* boldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::error_code ec;
    // Interface text is baked large and drawn smaller, so it stays sharp at most sizes.
    if (std::filesystem::exists(regularPath, ec)) {
        console = io.Fonts->AddFontFromFileTTF(regularPath, 16.0f);
        regular = io.Fonts->AddFontFromFileTTF(regularPath, 40.0f);
        bold = std::filesystem::exists(boldPath, ec) ? io.Fonts->AddFontFromFileTTF(boldPath, 40.0f) : nullptr;
    }
    if (!console) console = regular = io.Fonts->AddFontDefault();
    io.FontDefault = console;
    textCacheRect = TextCache::Reserve(*io.Fonts);
    // Quarter discs for rounded corners and circles, R + 2 texels a side, centred between the last
    // two texels; each texel faded over a pixel across the circle, as ImGui's fringe is.
    corners.assign(kMaxCornerRadius + 1, -1);
    for (int R = 1; R <= kMaxCornerRadius; ++R) corners[size_t(R)] = io.Fonts->AddCustomRectRegular(R + 2, R + 2);
    unsigned char* px = nullptr;
    int tw = 0, th = 0;
    io.Fonts->GetTexDataAsRGBA32(&px, &tw, &th);  // builds the atlas; the renderer uploads these pixels
    if (!px) {
        corners.assign(corners.size(), -1);
        return;
    }
    for (int R = 1; R <= kMaxCornerRadius; ++R) {
        const ImFontAtlasCustomRect* q = io.Fonts->GetCustomRectByIndex(corners[size_t(R)]);
        for (int j = 0; j < R + 2; ++j)
            for (int i = 0; i < R + 2; ++i) {
                float dx = float(R - i) + 0.5f, dy = float(R - j) + 0.5f;
                float cover = std::clamp(0.5f - (std::sqrt(dx * dx + dy * dy) - float(R)), 0.0f, 1.0f);
                unsigned char* t = px + (size_t(q->Y + j) * size_t(tw) + size_t(q->X + i)) * 4;
                t[0] = t[1] = t[2] = 255;
                t[3] = static_cast<unsigned char>(cover * 255.0f + 0.5f);
            }
    }
}

UiDrawer::UiDrawer(const Fonts& fonts)
    : fonts_(fonts),
      cache_(std::make_unique<TextCache>(fonts.textCacheRect)),
      glyphs_(std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData())) {}

UiDrawer::~UiDrawer() = default;

void UiDrawer::DrawImage(ImDrawList& dl, const ui::DrawItem& it) {
    // Corners in ImGui space: bottom-left, bottom-right, top-right, top-left.
    ImVec2 q[4];
    for (int i = 0; i < 4; ++i) q[i] = {it.quad[i].x, h_ - it.quad[i].y};
    bool axisAligned = std::fabs(q[0].y - q[1].y) < 0.01f && std::fabs(q[0].x - q[3].x) < 0.01f;
    // A turned image (an arrow pointing somewhere, a needle): drawn upright on its own centre, then
    // its vertices turned by the image's angle.
    if (ui::UprightQuad upright; !axisAligned && ui::Unrotate(it.quad, upright)) {
        ui::DrawItem flat = it;
        for (int i = 0; i < 4; ++i) flat.quad[i] = upright.quad[i];
        const int first = dl.VtxBuffer.Size;
        DrawImage(dl, flat);
        // In ImGui space (y down) the turn is the opposite way round.
        const float cs = std::cos(upright.radians), sn = -std::sin(upright.radians);
        const ImVec2 c{upright.center.x, h_ - upright.center.y};
        for (int i = first; i < dl.VtxBuffer.Size; ++i) {
            ImVec2& p = dl.VtxBuffer[i].pos;
            const float dx = p.x - c.x, dy = p.y - c.y;
            p = {c.x + cs * dx - sn * dy, c.y + sn * dx + cs * dy};
        }
        return;
    }
    Box b{{std::min(q[0].x, q[2].x), std::min(q[0].y, q[2].y)}, {std::max(q[0].x, q[2].x), std::max(q[0].y, q[2].y)}};
    if (b.w() < 0.5f || b.h() < 0.5f) return;
    const std::string& sprite = it.sprite ? *it.sprite : std::string();
    float fill = it.fillAmount;
    if (fill <= 0) return;

    bool radial = it.type == ui::ImageType::Filled && it.fillMethod == ui::FillMethod::Radial360 && fill < 1;
    bool linear = it.type == ui::ImageType::Filled && !radial && fill < 1;
    Box draw = b;
    if (linear) {
        if (it.fillMethod == ui::FillMethod::Horizontal) {
            if (it.fillOrigin == 1)
                draw.min.x = b.max.x - b.w() * fill;
            else
                draw.max.x = b.min.x + b.w() * fill;
        } else {
            if (it.fillOrigin == 1)
                draw.max.y = b.min.y + b.h() * fill;  // from the top down
            else
                draw.min.y = b.max.y - b.h() * fill;  // from the bottom up
        }
    }
    bool clipFill = radial || (linear && !sprite.empty());
    if (clipFill) dl.PushClipRect(draw.min, draw.max, true);

    if (radial) {
        // A pie from the origin edge, clockwise unless asked otherwise.
        float start[4] = {kPi / 2, 0, -kPi / 2, kPi};  // bottom, right, top, left in y-down angles
        float a0 = start[std::clamp(it.fillOrigin, 0, 3)];
        float sweep = 2 * kPi * fill * (it.fillClockwise ? 1.0f : -1.0f);
        ImVec2 c = b.center();
        // A round image fills as a round pie; a panel's pie reaches its corners.
        float rad = sprite == "circle" ? std::min(b.w(), b.h()) / 2 : std::sqrt(b.w() * b.w() + b.h() * b.h()) / 2;
        dl.PushClipRect(b.min, b.max, true);
        int steps = std::max(3, int(48 * fill));
        for (int i = 0; i < steps; ++i) {
            float t0 = a0 + sweep * float(i) / float(steps), t1 = a0 + sweep * float(i + 1) / float(steps);
            if (!it.fillClockwise) std::swap(t0, t1);
            ImVec2 tri[] = {c,
                            {c.x + std::cos(t0) * rad, c.y + std::sin(t0) * rad},
                            {c.x + std::cos(t1) * rad, c.y + std::sin(t1) * rad}};
            if (sprite.empty() || sprite == "circle") dl.AddConvexPolyFilled(tri, 3, Col(it.color));
        }
        dl.PopClipRect();
        if (sprite.empty() || sprite == "circle") {
            dl.PopClipRect();
            return;
        }
    }

    if (!sprite.empty() && DrawIcon(dl, sprite, b, it.color, fonts_.corners)) {
        if (clipFill) dl.PopClipRect();
        return;
    }
    if (clipFill) dl.PopClipRect();
    if (axisAligned) {
        float rounding = std::min(it.cornerRadius, std::min(draw.w(), draw.h()) / 2);
        FillRoundRect(dl, draw.min, draw.max, Col(it.color), rounding, fonts_.corners);
    } else {
        dl.AddQuadFilled(q[3], q[2], q[1], q[0], Col(it.color));
    }
}

void UiDrawer::DrawText(ImDrawList& dl, const ui::DrawItem& it) {
    const ui::Text& t = *it.text;
    const auto& runs = t.runs();
    if (runs.empty()) return;
    ImVec2 q0{it.quad[3].x, h_ - it.quad[3].y}, q2{it.quad[1].x, h_ - it.quad[1].y};
    Box b{{std::min(q0.x, q2.x), std::min(q0.y, q2.y)}, {std::max(q0.x, q2.x), std::max(q0.y, q2.y)}};
    float size = t.fontSize * it.scale;
    if (size < 2) return;

    // Words with their style, broken into lines that fit the box.
    struct Piece {
        std::string_view text;
        ImFont* font;
        float size;
        Color color;
        float width;
    };
    std::vector<std::vector<Piece>> lines(1);
    std::vector<float> widths(1, 0);
    float lineHeight = size;
    for (const auto& r : runs) {
        ImFont* font = (r.bold || t.bold) && fonts_.bold ? fonts_.bold : fonts_.regular;
        float ps = r.size > 0 ? r.size * it.scale : size;
        lineHeight = std::max(lineHeight, ps);
        Color c = r.hasColor ? Color(r.color.r, r.color.g, r.color.b, r.color.a * it.color.a) : it.color;
        std::string_view rest = r.text;
        while (!rest.empty()) {
            size_t nl = rest.find('\n');
            std::string_view chunk = rest.substr(0, nl);
            // Split into words keeping their trailing spaces.
            size_t i = 0;
            while (i < chunk.size()) {
                size_t j = chunk.find(' ', i);
                j = j == std::string_view::npos ? chunk.size() : j + 1;
                std::string_view word = chunk.substr(i, j - i);
                float w = font->CalcTextSizeA(ps, FLT_MAX, 0, word.data(), word.data() + word.size()).x;
                if (t.wrap && widths.back() > 0 && widths.back() + w > b.w() + 0.5f) {
                    lines.emplace_back();
                    widths.push_back(0);
                }
                lines.back().push_back({word, font, ps, c, w});
                widths.back() += w;
                i = j;
            }
            if (nl == std::string_view::npos) break;
            lines.emplace_back();
            widths.push_back(0);
            rest = rest.substr(nl + 1);
        }
    }
    int align = int(t.alignment);
    int hor = align % 3, ver = align / 3;
    float total = lineHeight * float(lines.size());
    float y = ver == 0 ? b.min.y : ver == 1 ? b.center().y - total / 2 : b.max.y - total;
    if (it.clipped) {
        ImVec2 cmin{it.clip.xMin(), h_ - it.clip.yMax()}, cmax{it.clip.xMax(), h_ - it.clip.yMin()};
        dl.PushClipRect(cmin, cmax, true);
    }
    // The glyphs go to a list of their own first, for the cache to draw them or a picture of them.
    ImDrawList& g = *glyphs_;
    g._ResetForNewFrame();
    g.PushTextureID(ImGui::GetIO().Fonts->TexID);
    g.PushClipRect({-1e6f, -1e6f}, {1e6f, 1e6f});
    float outline = t.outlineWidth * it.scale;
    Color oc = t.outlineColor;
    oc.a *= it.color.a;
    for (size_t li = 0; li < lines.size(); ++li) {
        float x = hor == 0 ? b.min.x : hor == 1 ? b.center().x - widths[li] / 2 : b.max.x - widths[li];
        for (const Piece& p : lines[li]) {
            ImVec2 pos{std::floor(x), std::floor(y + (lineHeight - p.size) * 0.8f)};
            const char* s = p.text.data();
            const char* e = s + p.text.size();
            if (outline >= 0.5f && oc.a > 0.01f) {
                const float o = outline;
                // Four diagonal copies read as an outline at a third of the cost of eight.
                const ImVec2 offs[] = {{-o, -o}, {o, o}, {-o, o}, {o, -o}};
                for (auto& d : offs) g.AddText(p.font, p.size, {pos.x + d.x, pos.y + d.y}, Col(oc), s, e);
            }
            g.AddText(p.font, p.size, pos, Col(p.color), s, e);
            if ((t.bold) && !fonts_.bold) g.AddText(p.font, p.size, {pos.x + 1, pos.y}, Col(p.color), s, e);
            x += p.width;
        }
        y += lineHeight;
    }
    cache_->Emit(dl, g);
    if (it.clipped) dl.PopClipRect();
}

void UiDrawer::Draw(const ui::UiSystem& ui, float screenHeight) {
    h_ = screenHeight;
    cache_->NewFrame();
    ImDrawList& dl = *ImGui::GetBackgroundDrawList();
    for (const ui::DrawItem& it : ui.drawList()) {
        if (it.color.a <= 0.004f) continue;
        if (it.clipped) {
            if (it.clip.width <= 0 || it.clip.height <= 0) continue;
            dl.PushClipRect({it.clip.xMin(), h_ - it.clip.yMax()}, {it.clip.xMax(), h_ - it.clip.yMin()}, true);
        }
        if (it.kind == ui::DrawItem::Kind::Image)
            DrawImage(dl, it);
        else if (it.text) {
            ui::DrawItem plain = it;
            plain.clipped = false;  // the clip is pushed already
            DrawText(dl, plain);
        }
        if (it.clipped) dl.PopClipRect();
    }
}

void UiDrawer::DrawAds(AdsService& ads, float w, float h) {
    if (const BannerView* banner = ads.VisibleBanner()) {
        ImDrawList& fg = *ImGui::GetForegroundDrawList();
        float bw = std::min(w, 468.0f), bh = 50;
        float y0 = banner->position() == AdPosition::Top ? 0 : h - bh;
        ImVec2 mn{(w - bw) / 2, y0}, mx{(w + bw) / 2, y0 + bh};
        fg.AddRectFilled(mn, mx, IM_COL32(240, 240, 235, 235), 4);
        fg.AddRect(mn, mx, IM_COL32(120, 120, 120, 255), 4);
        const char* label = "Advert banner";
        ImVec2 ts = ImGui::CalcTextSize(label);
        fg.AddText({(w - ts.x) / 2, y0 + (bh - ts.y) / 2}, IM_COL32(60, 60, 60, 255), label);
    }

    AdsService::Showing show = ads.CurrentShow();
    if (!show.active) return;
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize({w, h});
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(20, 24, 40, 250));
    ImGui::Begin("##advert", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    ImDrawList& dl = *ImGui::GetWindowDrawList();
    ImVec2 c{w / 2, h / 2};
    dl.AddRectFilled({c.x - 260, c.y - 170}, {c.x + 260, c.y + 130}, IM_COL32(60, 80, 140, 255), 18);
    ImFont* big = fonts_.bold ? fonts_.bold : fonts_.regular;
    const char* title = "Your advert here";
    ImVec2 ts = big->CalcTextSizeA(40, FLT_MAX, 0, title);
    dl.AddText(big, 40, {c.x - ts.x / 2, c.y - 130}, IM_COL32(255, 255, 255, 255), title);
    std::string line = show.rewarded ? std::string("Reward earned")
                                     : "Reward in " + std::to_string(int(std::ceil(show.secondsLeft))) + " s";
    ImVec2 ls = fonts_.regular->CalcTextSizeA(30, FLT_MAX, 0, line.c_str());
    dl.AddText(fonts_.regular, 30, {c.x - ls.x / 2, c.y - 50}, IM_COL32(255, 230, 120, 255), line.c_str());
    std::string unit = "unit " + show.unitId;
    ImVec2 us = ImGui::CalcTextSize(unit.c_str());
    dl.AddText({c.x - us.x / 2, c.y + 10}, IM_COL32(190, 200, 230, 255), unit.c_str());

    // The card itself counts as a click; the button closes.
    ImGui::SetCursorScreenPos({c.x - 260, c.y - 170});
    if (ImGui::InvisibleButton("##card", {520, 300})) ads.ClickCurrent();
    ImGui::SetCursorScreenPos({c.x - 90, c.y + 150});
    const char* close = show.rewarded ? "Close" : "Skip (no reward)";
    if (ImGui::Button(close, {180, 44})) ads.CloseCurrent();
    ImGui::End();
    ImGui::PopStyleColor();
}

}  // namespace eng::imgui
