// SPDX-License-Identifier: GPL-2.0-or-later
// The player's controls: what each action does to the pace and where a seek
// goes, and the seek itself.
#include "player/player.h"

#include "host/host_settings.h"
#include "host/program_end.h"
#include "host/run_hook.h"
#include "host/seek.h"
#include "shell/checkpoints.h"

namespace zephyra {

namespace {

// A seek back or on moves by this much playing time.
constexpr std::uint64_t SEEK_SECONDS = 10;

AfterSeek keep_playing_or_holding() {
    return player_state.pace.paused ? AfterSeek::hold : AfterSeek::play;
}

// Passes in ten seconds of playing at the current speed (flat out: at the default
// pace, as there is no time to speak of).
std::uint64_t seek_step() { return SEEK_SECONDS * time_pace(player_state.pace.passes_per_second); }

// Pause during a seek decides what the run does when the seek gets there: a
// toggle of the pace meanwhile would be undone by the seek's own hold or play
// on arrival.
void toggle_pause() {
    if (!seek_under_way_or_asked()) {
        player_feed(PaceInput::pause_toggle);
        return;
    }
    const AfterSeek after = player_state.asked_seek ? player_state.asked_after : seek_goal.after;
    player_after_seek(after == AfterSeek::hold ? AfterSeek::play : AfterSeek::hold);
    player_state.face->show_state();
}

}  // namespace

std::optional<std::uint64_t> replay_end_goal(std::uint64_t replay_passes, std::uint64_t pass) {
    if (replay_passes == 0 || pass >= replay_passes) {
        return std::nullopt;
    }
    return replay_passes;
}

void player_ask_seek(std::uint64_t passes, AfterSeek after) {
    player_state.asked_seek = passes;
    player_state.asked_after = after;
    player_state.asked_stop = false;
}

std::uint64_t player_pass_in_view() {
    if (player_state.asked_seek) {
        return *player_state.asked_seek;
    }
    if (seek_under_way()) {
        return *seek_goal.passes;
    }
    return passes_finished();
}

bool seek_under_way_or_asked() { return seek_under_way() || player_state.asked_seek.has_value(); }

void player_after_seek(AfterSeek after) {
    if (player_state.asked_seek) {
        player_state.asked_after = after;
    } else if (seek_under_way()) {
        seek_goal.after = after;
    } else {
        player_pause(after == AfterSeek::hold);
    }
}

bool player_ask_chapter(std::size_t number, AfterSeek after) {
    if (number == 0 || number > player_state.chapters.size()) {
        return false;
    }
    player_ask_seek(player_state.chapters[number - 1].first_pass, after);
    return true;
}

void player_ask_end(int status) { player_state.asked_end = status; }

void player_feed(PaceInput input) {
    pace_feed(player_state.pace, input, PaceClock::now());
    player_state.face->show_state();
}

void player_set_speed(std::uint32_t passes_per_second) {
    pace_set_speed(player_state.pace, passes_per_second, PaceClock::now());
    player_state.face->show_state();
}

void player_pause(bool paused) {
    if (!player_state.ended) {
        player_feed(paused ? PaceInput::hold : PaceInput::play);
    }
}

void player_act(PlayerAction action) {
    const std::uint64_t now = player_pass_in_view();
    switch (action) {
        case PlayerAction::none: return;
        case PlayerAction::slower: player_feed(PaceInput::slower); return;
        case PlayerAction::faster: player_feed(PaceInput::faster); return;
        case PlayerAction::fast_forward: player_feed(PaceInput::fast_forward_on); return;
        case PlayerAction::pause: toggle_pause(); return;
        case PlayerAction::fullscreen:
        case PlayerAction::screenshot:
        case PlayerAction::release_mouse:
        case PlayerAction::volume_up:
        case PlayerAction::volume_down:
        case PlayerAction::mute:
        case PlayerAction::help:
        case PlayerAction::open_replay:
        case PlayerAction::start_screen:
        case PlayerAction::clip_start:
        case PlayerAction::clip_end:
        case PlayerAction::clip_clear:
        case PlayerAction::export_gif:
        case PlayerAction::export_mp4: player_state.face->act(action); return;
        case PlayerAction::seek_back:
            player_ask_seek(now > seek_step() ? now - seek_step() : 0, keep_playing_or_holding());
            return;
        case PlayerAction::seek_forward:
            if (!player_state.ended) {
                player_ask_seek(now + seek_step(), keep_playing_or_holding());
            }
            return;
        case PlayerAction::to_start:
            player_ask_seek(0, player_state.ended ? AfterSeek::play : keep_playing_or_holding());
            return;
        case PlayerAction::to_replay_end:
            if (const auto goal = replay_end_goal(player_state.replay_passes, now)) {
                player_ask_seek(*goal, keep_playing_or_holding());
            }
            return;
        case PlayerAction::step_back:
            if (player_state.pace.paused && now > 0) {
                player_ask_seek(now - 1, AfterSeek::hold);
            }
            return;
        case PlayerAction::step_forward:
            if (player_state.pace.paused && !player_state.ended) {
                player_ask_seek(now + 1, AfterSeek::hold);
            }
            return;
        case PlayerAction::previous_chapter:
            if (const auto chapter = chapter_before(player_state.chapters, now)) {
                player_ask_chapter(*chapter + 1, keep_playing_or_holding());
            }
            return;
        case PlayerAction::next_chapter:
            if (const auto chapter = chapter_after(player_state.chapters, now);
                chapter && !player_state.ended) {
                player_ask_chapter(*chapter + 1, keep_playing_or_holding());
            }
            return;
        case PlayerAction::loop:
            player_state.loop = !player_state.loop;
            player_state.face->act(action);
            return;
        case PlayerAction::stop_seek:
            player_state.asked_seek.reset();
            player_state.asked_stop = seek_under_way();
            return;
    }
}

void seek_to(std::uint64_t passes, AfterSeek after) {
    seek_goal.passes = passes;
    seek_goal.after = after;
    // Back, or on past a checkpoint: the run goes on from the nearest checkpoint
    // (or its start). On a little way: it runs ahead from where it stands.
    const std::optional<std::uint64_t> checkpoint = checkpoint_before(passes);
    if (passes <= passes_finished() || (checkpoint && *checkpoint > passes_finished())) {
        throw RunRestart{};
    }
}

}  // namespace zephyra
