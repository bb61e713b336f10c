#!/usr/bin/env python3
"""Writes the SVG sources of the skin pictures (one flat, consistent design) into this folder.

Each source is named after the picture it is rendered to (render_skin turns "recsave.bmp.svg"
into "../recsave.bmp"). Run it after changing the design, then render_skin.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
NAVY, TEAL, CREAM, ORANGE = "#2E4A62", "#3A7D7C", "#F7F2E3", "#E07B39"
GREEN, RED, YELLOW, BLUE, GREY, PLUM = "#4C9A5B", "#C0453A", "#E3B23C", "#3B6EA8", "#6B7A86", "#7A4E7E"
FONT = "DejaVu Sans"


def write(name, body, w, h):
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
           f'{body}\n</svg>\n')
    with open(os.path.join(HERE, name + ".svg"), "w", encoding="utf-8") as f:
        f.write(svg)


def glyph_text(text, size, colour="#FFFFFF", dy=0.36):
    return (f'<text x="{size/2:.2f}" y="{size/2 + size*dy*0.9:.2f}" font-family="{FONT}" font-weight="bold" '
            f'font-size="{size*0.62:.2f}" text-anchor="middle" fill="{colour}">{text}</text>')


def shape(kind, s, c="#FFFFFF"):
    u = s / 24.0
    if kind == "disk":
        return (f'<rect x="{5*u}" y="{5*u}" width="{14*u}" height="{14*u}" rx="{1.5*u}" fill="{c}"/>'
                f'<rect x="{8*u}" y="{5*u}" width="{8*u}" height="{5*u}" fill="{NAVY}" opacity="0.55"/>'
                f'<rect x="{8*u}" y="{13*u}" width="{8*u}" height="{6*u}" fill="{NAVY}" opacity="0.35"/>')
    if kind == "printer":
        return (f'<rect x="{7.5*u}" y="{4.5*u}" width="{9*u}" height="{5*u}" fill="{c}"/>'
                f'<rect x="{4.5*u}" y="{9.5*u}" width="{15*u}" height="{7*u}" rx="{1.5*u}" fill="{c}"/>'
                f'<rect x="{7.5*u}" y="{14*u}" width="{9*u}" height="{6*u}" fill="{c}" stroke="{NAVY}" stroke-width="{u}"/>')
    if kind == "magnifier":
        return (f'<circle cx="{10.5*u}" cy="{10.5*u}" r="{5*u}" fill="none" stroke="{c}" stroke-width="{2.4*u}"/>'
                f'<line x1="{14*u}" y1="{14*u}" x2="{19*u}" y2="{19*u}" stroke="{c}" stroke-width="{3*u}" stroke-linecap="round"/>')
    if kind == "page":
        return (f'<path d="M{6*u},{4*u} h{9*u} l{4*u},{4*u} v{12*u} h{-13*u} z" fill="{c}"/>'
                + "".join(f'<rect x="{8.5*u}" y="{(10+3*i)*u}" width="{7*u}" height="{1.3*u}" fill="{NAVY}" opacity="0.5"/>'
                          for i in range(3)))
    if kind == "folder":
        return (f'<path d="M{4*u},{7*u} h{6*u} l{2*u},{2*u} h{8*u} v{9*u} h{-16*u} z" fill="{c}"/>')
    if kind == "truck":
        return (f'<rect x="{3*u}" y="{7*u}" width="{11*u}" height="{8*u}" rx="{0.8*u}" fill="{c}"/>'
                f'<path d="M{14.5*u},{9.5*u} h{3.5*u} l{2.5*u},{3*u} v{2.5*u} h{-6*u} z" fill="{c}"/>'
                f'<circle cx="{7*u}" cy="{17*u}" r="{2*u}" fill="{c}" stroke="{NAVY}" stroke-width="{0.8*u}"/>'
                f'<circle cx="{17*u}" cy="{17*u}" r="{2*u}" fill="{c}" stroke="{NAVY}" stroke-width="{0.8*u}"/>')
    if kind == "box":
        return (f'<path d="M{12*u},{4*u} l{7.5*u},{3.5*u} v{9.5*u} l{-7.5*u},{3.5*u} l{-7.5*u},{-3.5*u} v{-9.5*u} z" fill="{c}"/>'
                f'<path d="M{4.5*u},{7.5*u} l{7.5*u},{3.5*u} l{7.5*u},{-3.5*u} M{12*u},{11*u} v{9.5*u}" fill="none" '
                f'stroke="{NAVY}" stroke-width="{0.9*u}" opacity="0.6"/>')
    if kind == "people":
        return (f'<circle cx="{9*u}" cy="{8.5*u}" r="{3*u}" fill="{c}"/>'
                f'<path d="M{3.5*u},{19*u} q0,{-7*u} {5.5*u},{-7*u} q{5.5*u},0 {5.5*u},{7*u} z" fill="{c}"/>'
                f'<circle cx="{16*u}" cy="{9.5*u}" r="{2.5*u}" fill="{c}" opacity="0.8"/>'
                f'<path d="M{15*u},{19*u} h{5.5*u} q0,{-6*u} {-4.5*u},{-6*u} q{-1.5*u},0 {-2.5*u},{0.8*u} q{1.5*u},{2*u} {1.5*u},{5.2*u} z" '
                f'fill="{c}" opacity="0.8"/>')
    raise ValueError(kind)


def icon(name, size, fill, text=None, kind=None):
    r = size * 0.2
    body = f'<rect x="0.5" y="0.5" width="{size-1}" height="{size-1}" rx="{r:.2f}" fill="{fill}"/>'
    if kind:
        body += shape(kind, size)
    if text:
        body += glyph_text(text, size)
    write(name, body, size, size)


small = {
    "ok.bmp": (GREEN, "✓"), "cancel.bmp": (RED, "✕"), "help.bmp": (BLUE, "?"), "browse.bmp": (TEAL, "☰"),
    "fullrange.bmp": (TEAL, "↔"), "select.bmp": (NAVY, "›"), "select_l.bmp": (NAVY, "‹"),
    "selectall.bmp": (NAVY, "»"), "selectall_l.bmp": (NAVY, "«"), "deselect.bmp": (GREY, "›"),
    "deselect_r.bmp": (GREY, "‹"), "deselectall.bmp": (GREY, "»"), "deselectall_r.bmp": (GREY, "«"),
    "rowadd.bmp": (GREEN, "+"), "rowupdate.bmp": (BLUE, "✎"), "rowdel.bmp": (RED, "−"),
    "rowcancel.bmp": (ORANGE, "↶"), "printer.bmp": (NAVY, None, "printer"),
    "printview.bmp": (TEAL, None, "magnifier"), "closeform.bmp": (RED, "✕"), "helpform.bmp": (BLUE, "?"),
    "fileopen.bmp": (YELLOW, None, "folder"), "filesave.bmp": (NAVY, None, "disk"),
    "joker16.bmp": (GREY, "?"),
}
large = {
    "recsave.bmp": (NAVY, None, "disk"), "recnew.bmp": (GREEN, "+"), "reccancel.bmp": (ORANGE, "↶"),
    "recdel.bmp": (RED, "✕"), "print.bmp": (NAVY, None, "printer"), "preview.bmp": (TEAL, None, "magnifier"),
    "recfirst.bmp": (BLUE, "⇤"), "recprev.bmp": (BLUE, "◀"), "recnext.bmp": (BLUE, "▶"),
    "reclast.bmp": (BLUE, "⇥"), "recbrowse.bmp": (TEAL, "☰"), "pagewidth.bmp": (GREY, "↔"),
    "pageheight.bmp": (GREY, "↕"), "pageopt.bmp": (GREY, "▣"), "newdata.bmp": (GREEN, "✚"),
    "browsedata.bmp": (TEAL, "☰"), "reports.bmp": (PLUM, None, "page"), "topinfo.bmp": (BLUE, "i"),
    "listparams.bmp": (GREY, "⚙"), "basedata.bmp": (PLUM, "▦"), "hirek.bmp": (ORANGE, "✉"),
    "updatelist.bmp": (TEAL, "⟳"), "impexp.bmp": (PLUM, "⇅"), "joker24.bmp": (GREY, "?"),
}
status = {
    "verlog.bmp": (GREY, "✎"), "userstate.bmp": (TEAL, "☺"), "security.bmp": (NAVY, "◉"),
    "dbver.bmp": (PLUM, "▤"), "userlog.bmp": (TEAL, "☺"), "systemlog.bmp": (GREY, "⚙"),
    "log_info.bmp": (BLUE, "i"), "log_ok.bmp": (GREEN, "✓"), "log_error.bmp": (RED, "✕"),
    "log_question.bmp": (BLUE, "?"), "log_warning.bmp": (YELLOW, "!"), "log_excpt.bmp": (RED, "‼"),
    "log_user.bmp": (TEAL, "☺"), "log_commitok.bmp": (GREEN, "✓"), "log_commitfail.bmp": (ORANGE, "✕"),
    "modeclean.bmp": (GREEN, "●"), "modedirty.bmp": (ORANGE, "●"), "modeworking.bmp": (TEAL, "⟳"),
    "modeinsert.bmp": (GREEN, "+"), "modeupdate.bmp": (BLUE, "✎"), "moderead.bmp": (GREY, "☰"),
}
modules = {"TervixModul.bmp": (NAVY, "T"), "KarbantartasModul.bmp": (TEAL, "⚙"), "JokerModul.bmp": (GREY, "?"),
           "joker32.bmp": (GREY, "?"), "StartlapModul.bmp": (ORANGE, "⌂"), "SzamlaModul.bmp": (BLUE, "Ft"),
           # The central module's navigator entries, by their node names.
           "Szamlak.bmp": (BLUE, None, "page"), "SzallitoLevelek.bmp": (TEAL, None, "truck"),
           "Kiegyenlitesek.bmp": (GREEN, "Ft"), "Arumozgasok.bmp": (PLUM, "⇅"), "Aruk.bmp": (ORANGE, None, "box"),
           "Partnerek.bmp": (NAVY, None, "people"), "Listazas.bmp": (GREY, "☰"), "AFALista.bmp": (RED, "%")}

for table, size in ((small, 16), (large, 24), (status, 16), (modules, 32)):
    for name, entry in table.items():
        fill, text = entry[0], entry[1]
        kind = entry[2] if len(entry) > 2 else None
        icon(name, size, fill, text, kind)

# Message-box pictures (32 pixels, shown beside the title).
def msg(name, fill, text, form="circle"):
    if form == "circle":
        body = f'<circle cx="16" cy="16" r="15" fill="{fill}"/>'
    elif form == "triangle":
        body = f'<path d="M16,2 L30.5,28.5 Q31,30 29.5,30 L2.5,30 Q1,30 1.5,28.5 Z" fill="{fill}"/>'
    else:
        body = f'<path d="M10,1 H22 L31,10 V22 L22,31 H10 L1,22 V10 Z" fill="{fill}"/>'
    dy = 3 if form == "triangle" else 0
    body += (f'<text x="16" y="{23 + dy}" font-family="{FONT}" font-weight="bold" font-size="21" '
             f'text-anchor="middle" fill="#FFFFFF">{text}</text>')
    write(name, body, 32, 32)

msg("MsgQuestion.png", BLUE, "?")
msg("MsgSuccess.png", GREEN, "✓")
msg("MsgError.png", RED, "✕")
msg("MsgWarning.png", YELLOW, "!", "triangle")
msg("MsgSevere.png", "#8E2A22", "‼", "octagon")
msg("MsgInfo.png", BLUE, "i")
msg("MsgSpare.png", GREY, "•")

# Language flags, 20 x 14.
def flag(name, body):
    write(name, body + '<rect x="0.5" y="0.5" width="19" height="13" fill="none" stroke="#44505A" stroke-width="1"/>', 20, 14)

flag("lang_hun.bmp", '<rect width="20" height="5" fill="#CE2939"/><rect y="5" width="20" height="4" fill="#FFFFFF"/>'
     '<rect y="9" width="20" height="5" fill="#477050"/>')
flag("lang_ger.bmp", '<rect width="20" height="5" fill="#1A1A1A"/><rect y="5" width="20" height="4" fill="#DD0000"/>'
     '<rect y="9" width="20" height="5" fill="#FFCE00"/>')
flag("lang_ita.bmp", '<rect width="7" height="14" fill="#009246"/><rect x="7" width="6" height="14" fill="#FFFFFF"/>'
     '<rect x="13" width="7" height="14" fill="#CE2B37"/>')
flag("lang_hrv.bmp", '<rect width="20" height="5" fill="#FF0000"/><rect y="5" width="20" height="4" fill="#FFFFFF"/>'
     '<rect y="9" width="20" height="5" fill="#171796"/><rect x="8" y="3.5" width="4" height="6" fill="#FF0000" '
     'stroke="#FFFFFF" stroke-width="0.8"/>')
flag("lang_eng.bmp", '<rect width="20" height="14" fill="#012169"/><path d="M0,0 L20,14 M20,0 L0,14" stroke="#FFFFFF" '
     'stroke-width="3"/><path d="M0,0 L20,14 M20,0 L0,14" stroke="#C8102E" stroke-width="1"/>'
     '<rect x="8" width="4" height="14" fill="#FFFFFF"/><rect y="5" width="20" height="4" fill="#FFFFFF"/>'
     '<rect x="8.8" width="2.4" height="14" fill="#C8102E"/><rect y="5.8" width="20" height="2.4" fill="#C8102E"/>')
flag("flag_joker.bmp", '<rect width="20" height="14" fill="#C9CFD4"/><text x="10" y="11.5" font-family="DejaVu Sans" '
     'font-weight="bold" font-size="11" text-anchor="middle" fill="#44505A">?</text>')

# The program's mark: a navy rounded square, a cream "T" and an orange bar.
MARK = (f'<rect x="2" y="2" width="44" height="44" rx="9" fill="{NAVY}"/>'
        f'<rect x="11" y="11" width="26" height="6" rx="1.5" fill="{CREAM}"/>'
        f'<rect x="21" y="11" width="6" height="26" rx="1.5" fill="{CREAM}"/>'
        f'<rect x="11" y="35" width="26" height="3" rx="1.5" fill="{ORANGE}"/>')
write("TervixLogo.ico", MARK, 48, 48)
write("StartLogo.png", f'<g transform="scale(2.5)">{MARK}</g>', 120, 120)


def splash(name, product):
    body = (f'<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#FFFFFF"/>'
            f'<stop offset="1" stop-color="{CREAM}"/></linearGradient></defs>'
            f'<rect width="480" height="260" fill="url(#g)"/>'
            f'<rect width="480" height="8" fill="{NAVY}"/><rect y="8" width="480" height="3" fill="{ORANGE}"/>'
            f'<g transform="translate(36,70) scale(2)">{MARK}</g>'
            f'<text x="150" y="125" font-family="{FONT}" font-weight="bold" font-size="54" fill="{NAVY}">{product}</text>'
            f'<text x="152" y="158" font-family="{FONT}" font-size="17" fill="{TEAL}">Számlázás és készletkezelés</text>'
            f'<rect x="36" y="206" width="408" height="1" fill="#C9CFD4"/>'
            f'<text x="36" y="232" font-family="{FONT}" font-size="13" fill="{GREY}">A program indul, kérem várjon…</text>')
    write(name, body, 480, 260)

splash("TervixSplash.jpg", "Tervix")
splash("NimbrelSplash.jpg", "Nimbrel")

frame = (f'<defs><linearGradient id="b" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#3B5C78"/>'
         f'<stop offset="1" stop-color="{NAVY}"/></linearGradient></defs>'
         f'<rect width="1600" height="1000" fill="url(#b)"/>'
         + "".join(f'<circle cx="{200 + 300*i}" cy="{820 - 90*(i % 3)}" r="{180 + 40*(i % 2)}" fill="#FFFFFF" opacity="0.035"/>'
                   for i in range(5))
         + f'<rect y="960" width="1600" height="40" fill="#243B4F"/><rect y="957" width="1600" height="3" fill="{ORANGE}"/>'
         f'<g transform="translate(1330,880) scale(1.2)" opacity="0.9">{MARK}</g>'
         f'<text x="1310" y="925" font-family="{FONT}" font-weight="bold" font-size="40" text-anchor="end" fill="{CREAM}">Tervix</text>')
write("LoginFrame.jpg", frame, 1600, 1000)
