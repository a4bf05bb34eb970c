#!/usr/bin/python3
"""Draws every picture of the program: the command icons (16 and 32 px), the
search picture, the program logo and the two animations, each
small picture also at twice its size for 200 % screens (name@2x.png, which
QIcon picks up by itself), and the application icon of the desktop menu in the
freedesktop sizes under packaging/icons/, which the program also carries for
its windows and its tray icon.

The outputs are committed; run this again after changing a drawing:
    /usr/bin/python3 resources/make-pictures.py
Needs Pillow (Debian: python3-pil), rsvg-convert (librsvg2-bin) and the DejaVu
fonts.
"""

import math
import os
import subprocess

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
PACKAGING = os.path.join(os.path.dirname(HERE), "packaging")
FONT_DIR = "/usr/share/fonts/truetype/dejavu"
SS = 4  # drawn this many times larger, then scaled down for smooth edges

# The skin's colours.
NAVY = (31, 63, 122)
BLUE = (58, 103, 184)
SKY = (125, 168, 230)
PANEL = (232, 236, 244)
WHITE = (255, 255, 255)
OUTLINE = (40, 48, 66)


def font(size, bold=True, condensed=False):
    name = "DejaVuSans"
    if condensed:
        name += "Condensed"
    if bold:
        name += "-Bold"
    return ImageFont.truetype(os.path.join(FONT_DIR, name + ".ttf"), size)


class Pen:
    """Draws in a 0..100 coordinate square on a canvas SS times the target."""

    def __init__(self, size, background=(0, 0, 0, 0)):
        self.size = size
        self.image = Image.new("RGBA", (size * SS, size * SS), background)
        self.draw = ImageDraw.Draw(self.image)
        self.k = size * SS / 100.0

    def p(self, *xy):
        return [v * self.k for v in xy]

    def w(self, width):
        return max(1, int(round(width * self.k)))

    def ellipse(self, box, fill=None, outline=None, width=0):
        self.draw.ellipse(self.p(*box), fill=fill, outline=outline, width=self.w(width) if outline else 0)

    def rect(self, box, fill=None, outline=None, width=0, radius=0):
        self.draw.rounded_rectangle(self.p(*box), radius=radius * self.k, fill=fill,
                                    outline=outline, width=self.w(width) if outline else 0)

    def poly(self, points, fill=None, outline=None, width=0):
        flat = self.p(*[v for pt in points for v in pt])
        pts = list(zip(flat[0::2], flat[1::2]))
        self.draw.polygon(pts, fill=fill)
        if outline:
            self.draw.line(pts + [pts[0]], fill=outline, width=self.w(width), joint="curve")

    def line(self, points, fill, width):
        flat = self.p(*[v for pt in points for v in pt])
        self.draw.line(list(zip(flat[0::2], flat[1::2])), fill=fill, width=self.w(width), joint="curve")

    def arc(self, box, start, end, fill, width):
        self.draw.arc(self.p(*box), start, end, fill=fill, width=self.w(width))

    def text(self, center, text, size, fill, bold=True, condensed=False):
        f = font(int(size * self.k), bold, condensed)
        x, y = self.p(*center)
        self.draw.text((x, y), text, font=f, fill=fill, anchor="mm")

    def result(self):
        return self.image.resize((self.size, self.size), Image.LANCZOS)


# --- command icons -------------------------------------------------------

def icon_exit(size):
    pen = Pen(size)
    # A door standing open, and an arrow leaving through it.
    pen.rect((14, 8, 62, 92), fill=(140, 96, 58), outline=OUTLINE, width=4, radius=3)
    pen.poly([(14, 8), (44, 18), (44, 98), (14, 92)], fill=(196, 142, 88), outline=OUTLINE, width=4)
    pen.ellipse((34, 52, 41, 59), fill=(250, 220, 120))
    pen.poly([(52, 42), (72, 42), (72, 28), (96, 50), (72, 72), (72, 58), (52, 58)],
             fill=(214, 48, 40), outline=(120, 20, 16), width=4)
    return pen.result()


def icon_smiley(size):
    pen = Pen(size)
    pen.ellipse((6, 6, 94, 94), fill=(255, 214, 48), outline=(168, 112, 0), width=5)
    pen.ellipse((30, 28, 42, 46), fill=OUTLINE)
    pen.ellipse((58, 28, 70, 46), fill=OUTLINE)
    pen.arc((24, 30, 76, 78), 20, 160, fill=OUTLINE, width=7)
    return pen.result()


def icon_acronym(size):
    pen = Pen(size)
    # A speech bubble saying "AБВ": words shortened to their letters.
    pen.rect((4, 10, 96, 72), fill=WHITE, outline=BLUE, width=5, radius=16)
    pen.poly([(22, 68), (40, 68), (18, 92)], fill=WHITE, outline=BLUE, width=5)
    pen.rect((6, 63, 40, 70), fill=WHITE)
    if size >= 32:
        pen.text((50, 41), "АБВ", 32, NAVY, condensed=True)
    else:
        pen.text((50, 41), "АБ", 44, NAVY, condensed=True)
    return pen.result()


def icon_extensions(size):
    pen = Pen(size)
    # A sheet of paper with a folded corner and a coloured label for its type.
    pen.poly([(16, 4), (64, 4), (86, 26), (86, 96), (16, 96)], fill=WHITE, outline=OUTLINE, width=4)
    pen.poly([(64, 4), (64, 26), (86, 26)], fill=(206, 214, 230), outline=OUTLINE, width=4)
    if size >= 32:
        for y in (38, 48, 58):
            pen.line([(28, y), (74, y)], fill=(160, 170, 190), width=4)
    pen.rect((6, 64, 80, 90), fill=(46, 150, 76), outline=(20, 90, 40), width=3, radius=5)
    pen.text((43, 77), ".EXT" if size >= 32 else ".E", 20 if size >= 32 else 26, WHITE)
    return pen.result()


def person(pen, cx, top, scale, body, outline):
    r = 14 * scale
    pen.ellipse((cx - r, top, cx + r, top + 2 * r), fill=(250, 206, 170), outline=outline, width=3)
    w = 28 * scale
    pen.rect((cx - w, top + 2 * r + 3, cx + w, top + 2 * r + 3 + 40 * scale), fill=body, outline=outline,
             width=3, radius=14 * scale)


def icon_users(size):
    pen = Pen(size)
    person(pen, 64, 8, 0.95, (46, 150, 76), OUTLINE)
    person(pen, 38, 22, 1.1, BLUE, OUTLINE)
    return pen.result()


def icon_about(size):
    pen = Pen(size)
    pen.ellipse((5, 5, 95, 95), fill=BLUE, outline=NAVY, width=5)
    pen.ellipse((42, 20, 58, 36), fill=WHITE)
    pen.rect((42, 42, 58, 80), fill=WHITE, radius=3)
    return pen.result()


def icon_feedback(size):
    pen = Pen(size)
    pen.rect((4, 18, 96, 82), fill=WHITE, outline=NAVY, width=5, radius=4)
    pen.line([(6, 22), (50, 56), (94, 22)], fill=NAVY, width=5)
    pen.line([(6, 80), (38, 48)], fill=(150, 160, 180), width=3)
    pen.line([(94, 80), (62, 48)], fill=(150, 160, 180), width=3)
    return pen.result()


def icon_find(size):
    pen = Pen(size)
    # A page of text under a magnifying glass: finding in the descriptions.
    pen.rect((8, 4, 70, 90), fill=WHITE, outline=NAVY, width=5, radius=4)
    for y in (20, 32, 44, 56):
        pen.line([(18, y), (60, y)], fill=(150, 160, 180), width=5)
    pen.line([(72, 72), (94, 94)], fill=(120, 84, 40), width=12)
    pen.ellipse((40, 40, 84, 84), fill=(214, 232, 255), outline=NAVY, width=7)
    return pen.result()


def icon_search(size):
    pen = Pen(size)
    pen.line([(60, 60), (90, 90)], fill=(120, 84, 40), width=16)
    pen.ellipse((6, 6, 66, 66), fill=(214, 232, 255), outline=NAVY, width=9)
    pen.arc((18, 18, 54, 54), 190, 260, fill=WHITE, width=6)
    return pen.result()


# The program's mark: a blue book with a white "Б" and a red stress mark. It
# is drawn once as a vector picture, so that every size, from the 16 px tray
# icon to the 256 px menu icon, is rendered from the same outline.
LOGO_SVG = """<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">
  <defs>
    <linearGradient id="cover" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#5888d6"/>
      <stop offset="1" stop-color="#244ea0"/>
    </linearGradient>
  </defs>
  <rect x="10" y="8" width="80" height="86" rx="8" fill="#162e5c"/>
  <rect x="14" y="12" width="74" height="74" rx="4" fill="#f8f8f2"/>
  <rect x="7.5" y="5.5" width="75" height="81" rx="7" fill="url(#cover)" stroke="#1f3f7a" stroke-width="3"/>
  <rect x="12" y="7" width="6" height="78" fill="#ffffff" fill-opacity="0.24"/>
  <path fill="#ffffff" fill-rule="evenodd"
        d="M29,27 H64 V36 H40 V44 H49 C60,44 66,49.5 66,58 C66,66.5 60,72 49,72 H29 Z
           M40,52 V64 H48 C52.5,64 55,62 55,58 C55,54 52.5,52 48,52 Z"/>
  <path fill="#e2342c" d="M52,12 H64 L56,22 H48 Z"/>
</svg>
"""


def render_logo(svg_path, size, out_path):
    subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", out_path, svg_path], check=True)
    # rsvg-convert writes a plain PNG; save it again the way the others are.
    Image.open(out_path).save(out_path, optimize=True)


def save_2x(draw, size, path):
    """Saves the picture at its size and at twice it as name@2x.png."""
    draw(size).save(path, optimize=True)
    base, ext = os.path.splitext(path)
    draw(2 * size).save(f"{base}@2x{ext}", optimize=True)


# --- animations ----------------------------------------------------------

def save_gif(frames, path, durations, background=PANEL):
    """Saves RGB frames drawn on the background colour as a looping GIF with
    one shared palette, the background itself transparent."""
    strip = Image.new("RGB", (frames[0].width, frames[0].height * len(frames) + 1), background)
    for i, f in enumerate(frames):
        strip.paste(f, (0, i * f.height))
    palette = strip.quantize(colors=255, method=Image.MEDIANCUT, dither=Image.NONE)
    out = [f.quantize(palette=palette, dither=Image.NONE) for f in frames]
    colours = palette.getpalette()[: 3 * 255]
    nearest = min(range(len(colours) // 3),
                  key=lambda i: sum((colours[3 * i + k] - background[k]) ** 2 for k in range(3)))
    out[0].save(path, save_all=True, append_images=out[1:], duration=durations, loop=0, optimize=False,
                disposal=2, transparency=nearest)


def maker_logo_frames():
    """"Quennic" on a navy badge with a highlight sweeping over it."""
    w, h = 88, 31
    frames = []
    count = 16
    f = font(15 * SS, bold=True)
    for i in range(count):
        img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
        d = ImageDraw.Draw(img)
        d.rounded_rectangle([0, 0, w * SS - 1, h * SS - 1], radius=6 * SS, fill=(24, 52, 104))
        d.rounded_rectangle([2 * SS, 2 * SS, w * SS - 2 * SS, h * SS // 2], radius=5 * SS, fill=(44, 84, 152))
        d.text((w * SS / 2, h * SS / 2 + SS), "Quennic", font=f, fill=WHITE, anchor="mm")
        # The sweeping highlight: a slanted bright band, clipped to the badge.
        pos = -30 + i * (w + 60) / (count - 1)
        band = Image.new("RGBA", img.size, (0, 0, 0, 0))
        bd = ImageDraw.Draw(band)
        bd.polygon([((pos) * SS, 0), ((pos + 12) * SS, 0), ((pos - 2) * SS, h * SS), ((pos - 14) * SS, h * SS)],
                   fill=(255, 255, 255, 90))
        mask = Image.new("L", img.size, 0)
        ImageDraw.Draw(mask).rounded_rectangle([0, 0, w * SS - 1, h * SS - 1], radius=6 * SS, fill=255)
        img = Image.composite(Image.alpha_composite(img, band), img, mask)
        bg = Image.new("RGBA", img.size, PANEL + (255,))
        frames.append(Image.alpha_composite(bg, img).resize((w, h), Image.LANCZOS).convert("RGB"))
    # A pause with the badge at rest, then the sweep.
    rest = frames[0]
    return [rest] + frames, [1800] + [60] * count


def anecdote_frames():
    """A laughing face that shakes with laughter, on the panel's colour."""
    size = 58
    frames, durations = [], []
    for i in range(8):
        pen = Pen(size, PANEL + (255,))
        dy = [0, -3, 0, -3, 0, -3, 0, 0][i]
        open_mouth = i in (1, 3, 5)
        pen.ellipse((8, 10 + dy, 92, 94 + dy), fill=(255, 214, 48), outline=(168, 112, 0), width=4)
        # Eyes squeezed shut with laughter.
        pen.arc((24, 34 + dy, 44, 50 + dy), 200, 340, fill=OUTLINE, width=5)
        pen.arc((56, 34 + dy, 76, 50 + dy), 200, 340, fill=OUTLINE, width=5)
        if open_mouth:
            pen.draw.chord(pen.p(26, 46 + dy, 74, 86 + dy), 0, 180, fill=(150, 30, 40), outline=OUTLINE,
                           width=pen.w(4))
            pen.draw.chord(pen.p(36, 68 + dy, 64, 84 + dy), 180, 360, fill=(240, 110, 110))
        else:
            pen.arc((28, 44 + dy, 72, 80 + dy), 20, 160, fill=OUTLINE, width=6)
        # Tears of laughter.
        if i in (2, 3, 4, 5):
            pen.ellipse((12, 50 + dy + (i - 2) * 4, 20, 60 + dy + (i - 2) * 4), fill=(90, 170, 250))
            pen.ellipse((80, 50 + dy + (i - 2) * 4, 88, 60 + dy + (i - 2) * 4), fill=(90, 170, 250))
        if open_mouth:
            pen.text((86, 14), "ха", 16, (214, 48, 40))
        frames.append(pen.result().convert("RGB"))
        durations.append(140 if i else 1400)
    return frames, durations


def main():
    icons = os.path.join(HERE, "icons")
    pictures = os.path.join(HERE, "pictures")
    os.makedirs(icons, exist_ok=True)
    os.makedirs(pictures, exist_ok=True)

    commands = {
        "exit": icon_exit,
        "smiley": icon_smiley,
        "acronym": icon_acronym,
        "extensions": icon_extensions,
        "users": icon_users,
        "about": icon_about,
        "feedback": icon_feedback,
        "find": icon_find,
    }
    for name, draw in commands.items():
        for size in (16, 32):
            save_2x(draw, size, os.path.join(icons, f"{name}-{size}.png"))
    save_2x(icon_search, 16, os.path.join(pictures, "search.png"))

    hicolor = os.path.join(PACKAGING, "icons", "hicolor")
    scalable = os.path.join(hicolor, "scalable", "apps")
    os.makedirs(scalable, exist_ok=True)
    svg = os.path.join(scalable, "brivela.svg")
    with open(svg, "w", encoding="utf-8") as f:
        f.write(LOGO_SVG)
    for size in (16, 22, 24, 32, 48, 64, 128, 256):
        folder = os.path.join(hicolor, f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        render_logo(svg, size, os.path.join(folder, "brivela.png"))
    render_logo(svg, 64, os.path.join(pictures, "brivela.png"))
    render_logo(svg, 128, os.path.join(pictures, "brivela@2x.png"))

    frames, durations = maker_logo_frames()
    save_gif(frames, os.path.join(pictures, "logo.gif"), durations)
    frames, durations = anecdote_frames()
    save_gif(frames, os.path.join(pictures, "anecdote.gif"), durations)


if __name__ == "__main__":
    main()
