#!/usr/bin/env python3
# Writes the project-kind pictures (resources/icons/<KIND>.svg and <KIND>-phone.svg).
# Each picture is a coloured tile with a white pictogram of what the system does and the kind's
# letters drawn as strokes, so the letters look the same whatever fonts the machine has.
# Run it from anywhere after changing a drawing; commit the SVG files it writes.
import pathlib

OUT = pathlib.Path(__file__).resolve().parents[2] / "resources" / "icons"
SIZE = 839

# Letters on a box 100 units high; each entry is (advance width, stroke path).
GLYPHS = {
    "A": (80, "M0 100L40 0L80 100M16 62H64"),
    "B": (66, "M0 50V0H34A25 25 0 0 1 34 50H0V100H38A25 25 0 0 0 38 50"),
    "D": (70, "M0 0H24C52 0 70 20 70 50C70 80 52 100 24 100H0Z"),
    "E": (60, "M60 0H0V100H60M0 50H48"),
    "H": (68, "M0 0V100M68 0V100M0 50H68"),
    "J": (54, "M54 0V68C54 88 44 100 27 100C12 100 2 90 0 78"),
    "L": (56, "M0 0V100H56"),
    "M": (88, "M0 100V0L44 62L88 0V100"),
    "O": (84, "M42 0A42 50 0 1 1 42 100A42 50 0 1 1 42 0Z"),
    "P": (64, "M0 100V0H36A26 26 0 0 1 36 52H0"),
    "R": (66, "M0 100V0H36A26 26 0 0 1 36 52H0M34 52L66 100"),
    "S": (64, "M61 16C55 5 45 0 32 0C15 0 3 10 3 25C3 41 17 45 32 50C48 55 62 60 62 75C62 91 49 100 32 100C18 100 7 95 1 83"),
    "T": (70, "M0 0H70M35 0V100"),
    "W": (110, "M0 0L25 100L55 28L85 100L110 0"),
}
STROKE = 21  # glyph units
GAP = 30


def letters(word, centre_y, cap, max_width):
    advance = sum(GLYPHS[c][0] for c in word) + GAP * (len(word) - 1) + STROKE
    scale = min(cap / 100, max_width / advance)
    x0 = (SIZE - advance * scale) / 2 + STROKE * scale / 2
    y0 = centre_y - 50 * scale
    paths, x = [], 0
    for c in word:
        width, d = GLYPHS[c]
        paths.append(f'<path transform="translate({x} 0)" d="{d}"/>')
        x += width + GAP
    return (f'<g transform="translate({x0:.1f} {y0:.1f}) scale({scale:.3f})" fill="none" '
            f'stroke="#fff" stroke-width="{STROKE}" stroke-linecap="round" '
            f'stroke-linejoin="round">{"".join(paths)}</g>')


# Pictograms in tile units, centred near (420, 290), white on the tile colour; "{c}" is the tile
# colour for cut-outs and details.
PICTOGRAMS = {
    # Bars of a chart on a base line, with a rising trend line above them.
    "ERP": '<rect x="270" y="250" width="70" height="170" rx="14" fill="#fff"/>'
           '<rect x="385" y="185" width="70" height="235" rx="14" fill="#fff"/>'
           '<rect x="500" y="120" width="70" height="300" rx="14" fill="#fff"/>'
           '<path d="M250 465H590" stroke="#fff" stroke-width="30" stroke-linecap="round"/>'
           '<path d="M260 175L340 120L410 150L470 95" fill="none" stroke="#fff" stroke-width="22" '
           'stroke-linecap="round" stroke-linejoin="round" opacity=".7"/>',
    # A shop front: scalloped awning, walls, a door and a window.
    "RET": '<path d="M260 110H580L620 205H220Z" fill="#fff"/>'
           '<path d="M220 205A50 50 0 0 0 300 205A50 50 0 0 0 380 205A50 50 0 0 0 460 205'
           'A50 50 0 0 0 540 205A50 50 0 0 0 620 205Z" fill="#fff"/>'
           '<path d="M360 110L345 205M480 110L495 205" stroke="{c}" stroke-width="14"/>'
           '<path d="M250 250V470H590V250" fill="none" stroke="#fff" stroke-width="30" '
           'stroke-linejoin="round"/>'
           '<rect x="290" y="320" width="100" height="150" rx="8" fill="#fff"/>'
           '<rect x="440" y="310" width="110" height="90" rx="10" fill="#fff"/>',
    # A shelf rack holding boxes.
    "WMS": '<path d="M240 110V475M600 110V475M240 300H600M240 470H600" fill="none" stroke="#fff" '
           'stroke-width="30" stroke-linecap="round"/>'
           '<rect x="275" y="170" width="120" height="115" rx="10" fill="#fff"/>'
           '<rect x="410" y="200" width="90" height="85" rx="10" fill="#fff"/>'
           '<rect x="275" y="370" width="90" height="85" rx="10" fill="#fff"/>'
           '<rect x="380" y="340" width="150" height="115" rx="10" fill="#fff"/>'
           '<path d="M335 170V210M560 340V380" stroke="{c}" stroke-width="14"/>'
           '<path d="M455 340V380" stroke="{c}" stroke-width="14"/>',
    # A pie chart with one slice pulled out.
    "DMP": '<path d="M400 130A170 170 0 1 0 570 300H400Z" fill="#fff"/>'
           '<path d="M440 90A170 170 0 0 1 610 260H440Z" fill="#fff" opacity=".75"/>',
    # A lorry: cargo box, cab with window, two wheels.
    "TMS": '<rect x="195" y="150" width="290" height="230" rx="16" fill="#fff"/>'
           '<path d="M505 210H585L645 290V380H505Z" fill="#fff" stroke="#fff" stroke-width="20" '
           'stroke-linejoin="round"/>'
           '<path d="M530 230H575L615 285H530Z" fill="{c}"/>'
           '<circle cx="285" cy="410" r="52" fill="#fff" stroke="{c}" stroke-width="18"/>'
           '<circle cx="560" cy="410" r="52" fill="#fff" stroke="{c}" stroke-width="18"/>',
    # A shopping bag with a handle.
    "MALL": '<path d="M340 200V170A80 80 0 0 1 500 170V200" fill="none" stroke="#fff" '
            'stroke-width="30" stroke-linecap="round"/>'
            '<path d="M270 200H570L600 470H240Z" fill="#fff" stroke="#fff" stroke-width="24" '
            'stroke-linejoin="round"/>'
            '<path d="M340 250V270A80 80 0 0 0 500 270V250" fill="none" stroke="{c}" '
            'stroke-width="24" stroke-linecap="round"/>',
    # A briefcase with a handle and a clasp band.
    "JOB": '<path d="M350 180V150A30 30 0 0 1 380 120H460A30 30 0 0 1 490 150V180" fill="none" '
           'stroke="#fff" stroke-width="30"/>'
           '<rect x="220" y="180" width="400" height="280" rx="36" fill="#fff"/>'
           '<path d="M220 295H620" stroke="{c}" stroke-width="18"/>'
           '<rect x="385" y="270" width="70" height="55" rx="12" fill="#fff" stroke="{c}" '
           'stroke-width="16"/>',
    # A three by three grid of dots.
    "Other": "".join(f'<circle cx="{x}" cy="{y}" r="44" fill="#fff"/>'
                     for y in (150, 290, 430) for x in (280, 420, 560)),
}

# Tile colour per kind, and the letters drawn under the pictogram.
KINDS = {
    "ERP": ("#2f6fde", "ERP"),
    "RET": ("#ee7d22", "RET"),
    "WMS": ("#2b9a5a", "WMS"),
    "DMP": ("#7b4fd6", "DMP"),
    "TMS": ("#d9473a", "TMS"),
    "MALL": ("#d63c8a", "MALL"),
    "JOB": ("#12939e", "JOB"),
    "Other": ("#5d6878", "OTHER"),
}
WITH_PHONE = ("ERP", "RET", "WMS", "TMS", "MALL")


def phoneBadge(colour):
    # A white disc in the top-right corner holding a phone outline in the tile colour.
    return (f'<circle cx="690" cy="150" r="118" fill="#fff"/>'
            f'<rect x="643" y="76" width="94" height="148" rx="18" fill="none" stroke="{colour}" '
            f'stroke-width="18"/>'
            f'<path d="M676 196H704" stroke="{colour}" stroke-width="16" stroke-linecap="round"/>')


def picture(kind, phone):
    colour, word = KINDS[kind]
    body = PICTOGRAMS[kind].replace("{c}", colour)
    # A phone badge needs the top-right corner: move the pictogram a little left and shrink it.
    if phone:
        body = f'<g transform="translate(370 310) scale(.82) translate(-420 -290)">{body}</g>'
    parts = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
        f'viewBox="0 0 {SIZE} {SIZE}">',
        f'<rect x="20" y="20" width="799" height="799" rx="150" fill="{colour}"/>',
        body,
        letters(word, 650, 170, 620),
    ]
    if phone:
        parts.append(phoneBadge(colour))
    parts.append("</svg>\n")
    return "\n".join(parts)


for kind in KINDS:
    (OUT / f"{kind}.svg").write_text(picture(kind, False))
    if kind in WITH_PHONE:
        (OUT / f"{kind}-phone.svg").write_text(picture(kind, True))
