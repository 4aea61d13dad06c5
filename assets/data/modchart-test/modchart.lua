-- Modchart fixture for Modchart-Test: every hook, and one call of each callback family at fixed beats.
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
