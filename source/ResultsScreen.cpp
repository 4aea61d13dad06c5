/*
 * Shows the outcome of a finished song or week and takes the player onward: to the menu, into the
 * saved replay, or into the song again. Building the screen reads PlayState's static counters and
 * the replay record, and one pass over the recorded notes yields both the mean and the hit graph.
 * The per-frame update watches the keys, and a shared flag marks that a way out has been taken so
 * that no second one starts. Each way out stores the score while PlayState still holds the
 * finished song, then requests the next state and cleans the old play.
 */
#include "ResultsScreen.h"

#include <cmath>
#include <variant>

#include "Conductor.h"
#include "CoolUtil.h"
#include "FreeplayState.h"
#include "HelperFunctions.h"
#include "Highscore.h"
#include "HitGraph.h"
#include "KeyBinds.h"
#include "LoadReplayState.h"
#include "LoadingState.h"
#include "MainMenuState.h"
#include "OFLSprite.h"
#include "Paths.h"
#include "PlayState.h"
#include "PlayerSettings.h"
#include "Ratings.h"
#include "Replay.h"
#include "ScreenFit.h"
#include "Song.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "core/Strings.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "flixel/input/FlxKey.h"
#include "flixel/sound/FlxSound.h"
#include "flixel/text/FlxText.h"
#include "flixel/tweens/FlxEase.h"
#include "flixel/tweens/FlxTween.h"
#include "lime/app/Application.h"
#include "sys/FileSystem.h"

std::string ResultsScreen::titleText(bool storyMode) { return storyMode ? "Week Cleared!" : "Song Cleared!"; }

std::string ResultsScreen::judgementText(const Counts& shown, int highestCombo, int songScore,
                                         double accuracy, const std::string& letterRank,
                                         bool watchingReplay) {
    // The combo is widened to 64 bits before one is added, so the largest int cannot overflow. The
    // key hints are left out for a watched replay because update ignores F1 and F2 then.
    return "Judgements:\nSicks - " + formatNumber(shown.sicks) + "\nGoods - " + formatNumber(shown.goods) +
           "\nBads - " + formatNumber(shown.bads) + "\n\nCombo Breaks: " + formatNumber(shown.misses) +
           "\nHighest Combo: " + formatNumber(static_cast<int64_t>(highestCombo) + 1) +
           "\nScore: " + formatNumber(songScore) +
           "\nAccuracy: " + formatNumber(HelperFunctions::truncateFloat(accuracy, 2)) + "%\n\n" + letterRank +
           "\n\n" + (watchingReplay ? "" : "F1 - View replay\nF2 - Replay song") + "\n        ";
}

std::string ResultsScreen::continueText(bool gamepad) {
    return std::string("Press ") + (gamepad ? "A" : "ENTER") + " to continue.";
}

namespace {

// A division by zero gives 0, not an infinity or NaN.
double ratio(int a, int b) {
    // Casting before the division keeps the fraction, so 7 and 2 give 3.5 and not 3, and turns a
    // zero divisor into a value that isfinite can catch instead of an integer fault.
    const double r = static_cast<double>(a) / static_cast<double>(b);
    return std::isfinite(r) ? HelperFunctions::truncateFloat(r, 1) : 0;
}

// A short entry, a wrong type or an unreadable number counts as 0, so a damaged record still gives
// statistics.
double element(const json::Value& entry, size_t i) {
    if (!entry.is_array() || entry.size() <= i) return 0;
    return json::asNumber(entry[i]).value_or(0);
}

} // namespace

// Computes the ratios from the counters and the mean from the record, feeding the graph on the
// way. The graph may be null, in which case only the figures are made. Without recorded notes the
// ratios are still returned.
ResultsScreen::Statistics ResultsScreen::statistics(int sicks, int goods, int bads, const json::Value& record,
                                                    HitGraph* graph) {
    Statistics stats;
    stats.sicksPerGood = ratio(sicks, goods);
    stats.goodsPerBad = ratio(goods, bads);

    const json::Value& notes = json::get(record, "songNotes");
    const json::Value& judgements = json::get(record, "songJudgements");
    if (!notes.is_array() || notes.empty()) return stats;
    // The timing that stands for a miss: with "sf" at 10 it is floor(10 / 60 * 1000) = 166.
    // Entries with exactly this timing are left out of the sum.
    const double missMarker = std::floor(json::getNumber(record, "sf") / 60 * 1000);
    double sum = 0;
    for (size_t i = 0; i < notes.size(); ++i) {
        const json::Value& entry = notes[i];
        const double time = element(entry, 0);
        const double timing = entry.is_array() && entry.size() >= 4 ? element(entry, 3) : 0;
        if (timing != missMarker) sum += timing;
        // Stands after the sum on purpose: an entry with -1 as its sustain length still adds its
        // timing to the mean but is not drawn.
        if (entry.is_array() && entry.size() >= 2 && element(entry, 1) == -1) continue;
        if (graph) {
            // Judgements pair with notes by index, and i also counts the entries skipped above. A
            // shorter judgement list gives the graph an empty name instead of reading past its
            // end.
            const bool judged = judgements.is_array() && i < judgements.size() && judgements[i].is_string();
            graph->addToHistory(timing, judged ? judgements[i].get<std::string>() : "", time);
        }
    }
    // Divides by the number of all entries, including those left out of the sum; the list is known
    // not to be empty here.
    stats.mean = HelperFunctions::truncateFloat(sum / static_cast<double>(notes.size()), 2);
    return stats;
}

std::string ResultsScreen::settingsTextFor(int safeFrames, const Statistics& stats, const std::string& song,
                                           int difficulty) {
    // Rounds halves up to whole numbers: a ratio of 3.5 shows as 4:1 and 3.4 as 3:1.
    auto rounded = [](double v) { return formatNumber(toInt32Safe(std::floor(v + 0.5))); };
    return "SF: " + formatNumber(safeFrames) + " | Ratio (SA/GA): " + rounded(stats.sicksPerGood) + ":1 " +
           rounded(stats.goodsPerBad) + ":1 | Mean: " + formatNumber(stats.mean) + "ms | Played on " + song +
           " " + strings::toUpper(CoolUtil::difficultyFromInt(difficulty).value_or(""));
}

// Gives the name that scores are stored under: "Dad Battle" becomes "Dad-Battle" and then
// "Dadbattle". The comparison is case-sensitive, so "dad-battle" stays as it is. A change here
// would put new scores under a different name from the old ones.
std::string ResultsScreen::highscoreName(const std::string& song) {
    std::string name = strings::replace(song, " ", "-");
    if (name == "Dad-Battle") return "Dadbattle";
    if (name == "Philly-Nice") return "Philly";
    return name;
}

// Unlike highscoreName, also maps the lower-case spellings. replaySong uses the result to find the
// chart, so the two functions cannot be merged without changing one of the lookups.
std::string ResultsScreen::chartName(const std::string& song) {
    std::string name = strings::replace(song, " ", "-");
    if (name == "Dad-Battle" || name == "dad-battle") return "Dadbattle";
    if (name == "Philly-Nice" || name == "philly-nice") return "Philly";
    return name;
}

namespace {

std::shared_ptr<FlxText> resultText(double x, double y, const std::string& content, int size, double border) {
    auto t = std::make_shared<FlxText>(x, y, 0, content, size);
    t->color = 0xFFFFFFFF;
    t->setBorderStyle(FlxTextBorderStyle::OUTLINE, 0xFF000000, border, 1);
    // A scroll factor of 0 pins the text to the screen, wherever the play's camera has scrolled
    // to.
    t->scrollFactor.set(0, 0);
    return t;
}

JudgementCounts songCounts() {
    // Filled by position, and all fields are ints, so a swapped pair would compile and silently
    // give a wrong rank.
    return {PlayState::misses, PlayState::goods, PlayState::bads, PlayState::shits};
}

// Without a play instance the score and the accuracy read as 0 instead of going through a null
// pointer.
int playedScore() { return PlayState::instance ? PlayState::instance->songScore : 0; }
double playedAccuracy() { return PlayState::instance ? PlayState::instance->accuracy : 0; }

const std::string chartFailure = "Failed to load the song! Does the JSON exist?";
const std::string replayMissing = "This play's replay could not be saved, so there is no replay to watch.";

} // namespace

// Objects draw in the order they are added, so the dark background goes first and the graph
// follows its own panel. The texts start beyond the screen edges, and the tweens at the end bring
// them in.
void ResultsScreen::create() {
    background = std::make_shared<FlxSprite>(0, 0);
    background->makeGraphic(FlxG::width, FlxG::height, 0xFF000000);
    background->scrollFactor.set(0, 0);
    add(background);

    // With inResults already set no music is started and the pointer stays null, which is why
    // update and fadeMusicOut test it.
    if (!PlayState::inResults) {
        music = std::make_shared<FlxSound>();
        music->loadEmbedded(Paths::music("breakfast"), true, true);
        music->volume = 0;
        // Starts silently at a random point in the first half: a track of 120000 ms begins
        // somewhere from 0 to 60000. update then raises the volume.
        music->play(false, FlxG::random.int_(0, toInt32Safe(std::floor(music->length() / 2))));
        FlxG::sound.list.add(music);
    }

    background->alpha = 0;

    text = resultText(20, -55, titleText(PlayState::isStoryMode), 34, 4);
    add(text);

    const bool story = PlayState::isStoryMode;
    // A week shows its campaign totals, a single song its own counters. The values are positional:
    // sicks, goods, bads, misses.
    const Counts shown = story
                             ? Counts{PlayState::campaignSicks, PlayState::campaignGoods,
                                      PlayState::campaignBads, PlayState::campaignMisses}
                             : Counts{PlayState::sicks, PlayState::goods, PlayState::bads, PlayState::misses};
    comboText = resultText(
        20, -75,
        judgementText(shown, PlayState::highestCombo, playedScore(), playedAccuracy(),
                      Ratings::GenerateLetterRank(playedAccuracy(), songCounts(), PlayState::loadRep),
                      PlayState::loadRep),
        28, 4);
    add(comboText);

    contText = resultText(FlxG::width - 475, FlxG::height + 50, continueText(KeyBinds::gamepad), 28, 4);
    add(contText);

    anotherBackground = std::make_shared<FlxSprite>(FlxG::width - 500, 45);
    anotherBackground->makeGraphic(450, 240, 0xFF000000);
    anotherBackground->scrollFactor.set(0, 0);
    anotherBackground->alpha = 0;
    add(anotherBackground);

    // Without a replay a default record stands in, so the graph and the settings line need no null
    // checks. Its note list is empty, which gives an empty graph and leaves the mean at its
    // initial value.
    const std::shared_ptr<Replay> rep = PlayState::rep ? PlayState::rep : std::make_shared<Replay>("na");
    graph = std::make_shared<HitGraph>(FlxG::width - 500, 45, 495, 240, *rep);
    graph->alpha = 0;

    graphSprite = std::make_shared<OFLSprite>(FlxG::width - 510, 45, 460, 240, graph);
    graphSprite->scrollFactor.set(0, 0);
    graphSprite->alpha = 0;
    add(graphSprite);

    // Has to run before the graph's update below, because it supplies the hits the graph shows.
    const Statistics stats =
        statistics(PlayState::sicks, PlayState::goods, PlayState::bads, rep->replay, graph.get());
    graph->update();

    // The safe frames come from the record, so a watched replay shows the value it was played with
    // and not the current setting.
    settingsText =
        resultText(20, FlxG::height + 50,
                   settingsTextFor(toInt32Safe(json::getNumber(rep->replay, "sf")), stats,
                                   json::getString(PlayState::SONG, "song"), PlayState::storyDifficulty),
                   16, 2);
    // The line ends short of the continue prompt beside it: smaller with a long song name, wrapped
    // past that.
    ScreenFit::toWidth(*settingsText, 16, contText->x - settingsText->x - 2 * ScreenFit::margin, 10);
    add(settingsText);

    FlxTween::tween(background, {{"alpha", 0.5}}, 0.5);
    FlxTween::tween(text, {{"y", 20}}, 0.5, {.ease = FlxEase::expoInOut});
    FlxTween::tween(comboText, {{"y", 145}}, 0.5, {.ease = FlxEase::expoInOut});
    FlxTween::tween(contText, {{"y", FlxG::height - 45}}, 0.5, {.ease = FlxEase::expoInOut});
    // The target height depends on the text's size, so this tween has to come after the text has
    // been fitted to its width.
    FlxTween::tween(settingsText, {{"y", ScreenFit::onScreenY(*settingsText, FlxG::height - 35)}}, 0.5,
                    {.ease = FlxEase::expoInOut});
    // The tween callback can outlive this screen. Weak pointers keep it from holding the graph
    // alive, and lock gives null once the graph has gone.
    std::weak_ptr<HitGraph> weakGraph = graph;
    std::weak_ptr<OFLSprite> weakSprite = graphSprite;
    // The panel stops at 0.6, while the graph follows the tween's progress and ends fully opaque.
    FlxTween::tween(anotherBackground, {{"alpha", 0.6}}, 0.5,
                    {.onUpdate = [weakGraph, weakSprite](FlxTween& tw) {
                        if (auto g = weakGraph.lock()) g->alpha = tw.percent();
                        if (auto s = weakSprite.lock()) s->alpha = tw.percent();
                    }});

    // The last camera draws over the others. The test is needed because back() on an empty list is
    // undefined.
    if (!FlxG::cameras.list.empty()) setCameras({FlxG::cameras.list.back()});
}

// Reads the song, difficulty, score and accuracy from PlayState, so it has to run before any of
// them is replaced or cleaned. The replay flag is a parameter because a caller may already have
// cleared PlayState::loadRep.
void ResultsScreen::saveHighscore(bool watchingReplay) {
    const std::string name = highscoreName(json::getString(PlayState::SONG, "song"));
    const int score = toInt32Safe(std::floor(playedScore() + 0.5));
    Highscore::saveScore(name, score, PlayState::storyDifficulty, watchingReplay);
    Highscore::saveCombo(name, Ratings::GenerateLetterRank(playedAccuracy(), songCounts(), watchingReplay),
                         PlayState::storyDifficulty, watchingReplay);
}

void ResultsScreen::fadeMusicOut() {
    if (music) music->fadeOut(0.3);
}

void ResultsScreen::update(double elapsed) {
    // Scaled by elapsed time, so the fade does not depend on the frame rate: at 0.01 per second it
    // takes 50 seconds to go from 0 to 0.5.
    if (music && music->volume < 0.5) music->volume += 0.01 * elapsed;

    if (!leaving && PlayerSettings::player1 && PlayerSettings::player1->controls &&
        PlayerSettings::player1->controls->ACCEPT()) {
        // Set before anything else, so the F1 and F2 tests further down fail in this same frame
        // and a second accept does nothing.
        leaving = true;
        fadeMusicOut();
        // A watched replay stores nothing, so take the flag before it is cleared.
        const bool watching = PlayState::loadRep;
        PlayState::loadRep = false;
        PlayState::rep = nullptr;
        saveHighscore(watching);
        if (PlayState::isStoryMode) {
            FlxG::sound.playMusic(Paths::music("freakyMenu"));
            Conductor::changeBPM(102);
            FlxG::switchState(std::make_shared<MainMenuState>());
        } else {
            FlxG::switchState(std::make_shared<FreeplayState>());
        }
        // Comes last because saveHighscore still reads the score and accuracy from this instance.
        if (PlayState::instance) PlayState::instance->clean();
    }
    if (!leaving && FlxG::keys.justPressed(FlxKey::F1) && !PlayState::loadRep) {
        viewReplay();
        // A refused replay ends this frame here: F2 and the base update wait for the next one, and
        // the screen stays open.
        if (!leaving) return;
    }
    if (!leaving && FlxG::keys.justPressed(FlxKey::F2) && !PlayState::loadRep) replaySong();

    FlxSubState::update(elapsed);
}

// Checks the file, then the chart, and changes the screen only when both are there. Until then
// leaving stays false, so after a refusal the player can still continue or replay the song.
void ResultsScreen::viewReplay() {
    if (!PlayState::rep) return;
    TRACE(PlayState::rep->path);
    // The song's end could not write it: there is nothing to watch, whatever the chart.
    const std::string& file = PlayState::rep->path;
    // The file is looked for again as well, because it may have been deleted since it was saved.
    if (file == "na" || !sys::FileSystem::isFile(Replay::folder() + file)) {
        lime::Application::current().window.alert(replayMissing, "Replays");
        return;
    }
    // Read into a separate object, so PlayState::rep is replaced only once the chart has been
    // accepted.
    const std::shared_ptr<Replay> loaded = std::make_shared<Replay>(Replay::LoadReplay(PlayState::rep->path));
    // Stored before the chart is looked up, so a refusal does not lose the score, and while
    // PlayState::SONG is still the song just played.
    saveHighscore(false);

    const std::string songName = json::getString(loaded->replay, "songName");
    auto result = LoadReplayState::loadChartOf(loaded->replay, songName + " Chart");
    if (auto* refusal = std::get_if<LoadReplayState::Refusal>(&result)) {
        lime::Application::current().window.alert(refusal->message, refusal->title);
        // Nothing stays loaded: the next song from a menu is played, not watched.
        PlayState::rep = nullptr;
        PlayState::loadRep = false;
        return;
    }
    auto& chart = std::get<LoadReplayState::ReplayChart>(result);
    leaving = true;
    fadeMusicOut();
    // The static play state is filled in before the new PlayState is made, so that it starts with
    // the replay's chart and difficulty.
    PlayState::rep = loaded;
    PlayState::loadRep = true;
    PlayState::isSM = chart.isSM;
    if (chart.isSM) PlayState::pathToSm = chart.pathToSm;
    // Set in both cases, so the music file of an earlier song does not carry over into one that
    // has none.
    PlayState::smMusic = chart.isSM && chart.sm ? chart.sm->header.MUSIC : "";
    PlayState::SONG = std::move(Song::conversionChecks(chart.song));
    PlayState::isStoryMode = false;
    PlayState::storyDifficulty = toInt32Safe(json::getNumber(loaded->replay, "songDiff"));
    FlxG::switchState(LoadingState::getNextState(std::make_shared<PlayState>(), false));
    if (PlayState::instance) PlayState::instance->clean();
}

// Loads the chart afresh and starts it at the same difficulty, as a normal play outside story
// mode.
void ResultsScreen::replaySong() {
    PlayState::rep = nullptr;
    PlayState::loadRep = false;
    // Runs before the load, so the score is kept even when the chart cannot be read.
    saveHighscore(false);
    const std::string songName = json::getString(PlayState::SONG, "song");
    // The chart's file name uses the mapped spelling, while loadFromJson also gets the song's name
    // unchanged.
    const std::string chart = Highscore::formatSong(chartName(songName), PlayState::storyDifficulty);
    json::Value song;
    try {
        song = Song::loadFromJson(chart, songName);
    } catch (const Song::LoadError& e) {
        TRACE(std::string("the song cannot be played again: ") + e.what());
        lime::Application::current().window.alert(chartFailure, songName + " Chart");
        // leaving is still false here, so the screen goes on and the player can continue to the
        // menu.
        return;
    }
    leaving = true;
    fadeMusicOut();
    // Replaced only after the load has succeeded; until then the screen still refers to the
    // finished song.
    PlayState::SONG = std::move(song);
    PlayState::isStoryMode = false;
    FlxG::switchState(LoadingState::getNextState(std::make_shared<PlayState>(), false));
    if (PlayState::instance) PlayState::instance->clean();
}
