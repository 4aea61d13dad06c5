"""Data text files, the modchart fixture script, fonts and videos."""
import os
import subprocess

from . import film
from .common import DEJAVU, write_text, write_bytes

INTRO = [
    ("made by our generator", "nothing borrowed"),
    ("shapes and tones", "all placeholder"),
    ("press enter", "to skip"),
    ("vs mirefang", "content preview"),
]

FREEPLAY = [
    ("Hieroglyphic-Asshole", "drevmaw", 0), ("Pharaoh-Fury", "drevmaw", 0), ("Midlife-Tantrum", "drevmaw", 0),
    ("Tutorial", "gf", 0), ("Quenfunk", "drevmaw", 0), ("Modchart-Test", "dad", 0), ("Senpai", "dad", 6),
    ("Roses", "dad", 6), ("Thorns", "dad", 6), ("Winter-Horrorland", "dad", 5),
]

DIALOGUE = {
    "senpai": [":dad:This is placeholder dialogue.", ":bf:Beep bop!", ":dad:Our words, our pictures, our tunes.",
               ":bf:Bee bop!"],
    "roses": [":dad:You again? The box is cross today.", ":bf:Bep!", ":dad:Fine. One more song."],
    "thorns": [":dad:The lights are out in here.", ":bf:Bop?", ":dad:Sing, and find the way back.",
               ":bf:Beep!"],
}

LISTS = {
    "characterList": ["bf", "dad", "gf", "drevmaw"],
    "gfVersionList": ["gf"],
    "stageList": ["stage", "crypt", "halloween", "philly", "limo", "mall", "mallEvil", "school", "schoolEvil"],
    "noteStyleList": ["normal", "pixel"],
}


def data_texts(out):
    text = "\n".join(f"{a}--{b}" for a, b in INTRO)           # no trailing newline: every line is a pair
    write_text(out, "data/introText.txt", text)
    out.add("data/introText.txt", "text", "main", format="pairs", separator="--", trailingNewline=False,
            lines=[f"{a}--{b}" for a, b in INTRO])
    write_text(out, "data/weekNames.txt", "The Crypt\n")
    out.add("data/weekNames.txt", "text", "main", format="lines", lines=["The Crypt"])
    rows = [f"{s}:{c}:{w}" for s, c, w in FREEPLAY]
    write_text(out, "data/freeplaySonglist.txt", "\n".join(rows) + "\n")
    out.add("data/freeplaySonglist.txt", "text", "main", format="songlist", lines=rows,
            icons=sorted({f"assets/images/icons/icon-{c}.png" for _, c, _ in FREEPLAY}))
    for song, lines in DIALOGUE.items():
        rel = f"data/{song}/dialogue.txt"
        write_text(out, rel, "\n".join(lines) + "\n")
        out.add(rel, "text", "periphery", format="dialogue", lines=lines)
    for name, items in LISTS.items():
        rel = f"data/{name}.txt"
        write_text(out, rel, "\n".join(items) + "\n")
        out.add(rel, "text", "periphery", format="lines", lines=items)


MODCHART = r'''-- Modchart fixture for Modchart-Test: every hook, and one call of each callback family at fixed beats.
-- Counters are plain number globals so a test can read them back after a run.

startCalls, updateCalls, beatCalls, stepCalls = 0, 0, 0, 0
turnOneCalls, turnTwoCalls, singOneCalls, singTwoCalls, missCalls = 0, 0, 0, 0, 0
pressCalls, releaseCalls = 0, 0
completeCalls = 0
lastBeat = -1
wiggle, bend = nil, nil
windowX, windowY = 0, 0

function start(song)
    startCalls = startCalls + 1
end

function update(elapsed)
    updateCalls = updateCalls + 1
end

function zoomDone(target)
    completeCalls = completeCalls + 1
end

function moveDone(id)
    completeCalls = completeCalls + 1
end

function fadeDone(id)
    completeCalls = completeCalls + 1
end

local actions = {
    [1] = function()
        makeSprite("bigSprite", "big", true)
        makeSprite("smallSprite", "small", false)
    end,
    [2] = function()
        initBackgroundVideo("modchartBg")
    end,
    [4] = function()
        setActorX(860, "boyfriend")
        setActorAlpha(0.8, "boyfriend")
        setActorScale(1.1, "boyfriend")
        playActorAnimation("boyfriend", "hey", true, false)
    end,
    [6] = function()
        for i = 4, 7 do
            setActorX(_G["defaultStrum" .. i .. "X"] + 24, tostring(i))
        end
    end,
    [8] = function()
        setStrumlineY(strumLineY + 12)
    end,
    [10] = function()
        if anyNotes() and getRenderedNotes() > 0 then
            setRenderedNotePos(getRenderedNoteX(0), getRenderedNoteY(0) + 4, 0)
        end
    end,
    [12] = function()
        setCamZoom(1.0)
        setHudZoom(1.02)
        setHudAngle(2)
        -- The play screen sets both angles from these every frame; the window moves off and back at 28.
        camHudAngle = 2
        cameraAngle = 1
        windowX, windowY = getWindowX(), getWindowY()
        setWindowPos(windowX + 40, windowY + 30)
    end,
    [14] = function()
        tweenCameraZoom(0.95, 0.5, "zoomDone")
        tweenPosIn("boyfriend", 770, 450, 0.5, "moveDone")
        tweenFadeOut("boyfriend", 1, 0.5, "fadeDone")
    end,
    [15] = function()
        -- The first video ran out at beat 8 and left the screen: a fresh one, so the pause below shows on a
        -- moving picture.
        initBackgroundVideo("modchartBg")
        -- Into the zoomed camera's view, right of the girlfriend, its clock corner in the open.
        setVideoSpritePos(800, 240)
    end,
    [16] = function()
        wiggle = createWiggle(0.5, 0.01, 1)
        setNoteWiggle(wiggle)
    end,
    [17] = function()
        -- A short wave over both note cameras: the arrows bend as they scroll. Flattened again at 28.
        bend = createWiggle(14, 0.012, 6)
        setNoteWiggle(bend)
        setSustainWiggle(bend)
    end,
    [18] = function()
        pauseVideo()
    end,
    [20] = function()
        changeDadCharacter("drevmaw")
    end,
    [21] = function()
        resumeVideo()
    end,
    [24] = function()
        changeDadCharacter("dad")
    end,
    [26] = function()
        destroySprite("big")
    end,
    [28] = function()
        for i = 4, 7 do
            setActorX(_G["defaultStrum" .. i .. "X"], tostring(i))
        end
        setHudAngle(0)
        camHudAngle = 0
        cameraAngle = 0
        setWindowPos(windowX, windowY)
        setWiggleAmplitude(bend, 0)
        setCamZoom(0.9)
        setHudZoom(1)
    end,
}

function beatHit(beat)
    beatCalls = beatCalls + 1
    if beat == lastBeat then
        return
    end
    lastBeat = beat
    local action = actions[beat]
    if action then
        action()
    end
end

function stepHit(step)
    stepCalls = stepCalls + 1
end

function playerOneTurn()
    turnOneCalls = turnOneCalls + 1
end

function playerTwoTurn()
    turnTwoCalls = turnTwoCalls + 1
end

function playerOneSing(lane, position)
    singOneCalls = singOneCalls + 1
end

function playerTwoSing(lane, position)
    singTwoCalls = singTwoCalls + 1
end

function playerOneMiss(lane, position)
    missCalls = missCalls + 1
end

function keyPressed(direction)
    pressCalls = pressCalls + 1
end

function keyReleased(direction)
    releaseCalls = releaseCalls + 1
end
'''


def modchart(out):
    write_text(out, "data/modchart-test/modchart.lua", MODCHART)
    hooks = ["start", "update", "beatHit", "stepHit", "playerOneTurn", "playerTwoTurn", "playerOneSing",
             "playerTwoSing", "playerOneMiss", "keyPressed", "keyReleased"]
    out.add("data/modchart-test/modchart.lua", "lua", "periphery", hooks=hooks,
            sprites=["assets/data/modchart-test/bigSprite.png", "assets/data/modchart-test/smallSprite.png"],
            video="assets/videos/modchartBg.webm")


FONTS = [
    ("vcr.ttf", "DejaVuSansMono.ttf", "VCR OSD Mono", "main"),
    ("title.ttf", "DejaVuSansCondensed-Bold.ttf", None, "main"),
    ("pixel.ttf", "DejaVuSans-Bold.ttf", "Pixel Arial 11 Bold", "periphery"),
    # The framework's registry notes name this file for the dialogue family as well.
    ("pixel.otf", "DejaVuSans-Bold.ttf", "Pixel Arial 11 Bold", "periphery"),
]
LICENCE = "/usr/share/doc/fonts-dejavu-core/copyright"


def fonts(out):
    for name, src, family, road in FONTS:
        with open(os.path.join(DEJAVU, src), "rb") as fh:
            write_bytes(out, f"fonts/{name}", fh.read())
        fields = {"source": src, "licence": "assets/fonts/LICENSE-DejaVu.txt"}
        if family:
            fields["family"] = family
        out.add(f"fonts/{name}", "font", road, **fields)
    with open(LICENCE, "rb") as fh:
        write_bytes(out, "fonts/LICENSE-DejaVu.txt", fh.read())
    out.add("fonts/LICENSE-DejaVu.txt", "licence", "main", source=LICENCE)


FFMPEG = ["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"]
EXACT = ["-fflags", "+bitexact", "-flags:v", "+bitexact", "-flags:a", "+bitexact", "-map_metadata", "-1",
         "-threads", "1"]


def videos(out):
    font = os.path.join(DEJAVU, "DejaVuSans-Bold.ttf")

    def caption(txt, size):
        return (f"drawtext=fontfile={font}:text='{txt}':fontsize={size}:fontcolor=white:borderw=3:"
                f"bordercolor=black:x=(w-text_w)/2:y=h-text_h-16")

    rel = "videos/quenlorIntro.mp4"
    seconds = film.intro(out, rel, FFMPEG, EXACT)
    out.add(rel, "video", "main", container="mp4", video="h264", audio="aac", width=film.W, height=film.H,
            seconds=seconds)
    rel = "videos/daWeirdVid/dontDelete.webm"
    subprocess.run(FFMPEG + ["-f", "lavfi", "-i", "testsrc2=size=320x180:rate=24:duration=1",
                             "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=1",
                             "-c:v", "libvpx", "-b:v", "200k", "-c:a", "libvorbis", "-ac", "1", "-q:a", "1",
                             "-shortest"] + EXACT + [out.claim(rel)], check=True)
    out.add(rel, "video", "periphery", container="webm", video="vp8", audio="vorbis", width=320, height=180,
            seconds=1.0)
    rel = "videos/modchartBg.webm"
    subprocess.run(FFMPEG + ["-f", "lavfi", "-i", "testsrc2=size=640x360:rate=24:duration=3",
                             "-f", "lavfi", "-i", "sine=frequency=220:sample_rate=44100:duration=3",
                             "-vf", caption("modchartBg", 28), "-c:v", "libvpx", "-b:v", "300k",
                             "-c:a", "libvorbis", "-ac", "1", "-q:a", "1", "-shortest"] + EXACT + [out.claim(rel)],
                   check=True)
    out.add(rel, "video", "periphery", container="webm", video="vp8", audio="vorbis", width=640, height=360,
            seconds=3.0)


GITIGNORE = """# Written by the game at run time; never generated.
/replays/
/data/*/*.offset
/sm/*/converted.json
/sm/*/*.offset
"""


def gitignore(out):
    write_text(out, ".gitignore", GITIGNORE)
