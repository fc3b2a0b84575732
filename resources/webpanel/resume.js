// Allows playback and plays the page's media; with `rewind`, a paused element
// more than 2 s behind the hide-time checkpoint jumps back to it (never into
// the last quarter second, where it would end at once).
(function (rewind, token) {
  if (window.__tallowmereSetPlaybackAllowed) window.__tallowmereSetPlaybackAllowed(true);
  const media = Array.from(document.querySelectorAll('video,audio'));
  let target = media.find(function (m) { return !m.paused && !m.ended; });
  if (!target) {
    target = window.__tallowmerePrimaryMedia;
    if (!target || !target.isConnected || target.ended) {
      target = media.find(function (m) { return m.paused && !m.ended; });
    }
  }
  if (window.__tallowmereRestoreAudio) window.__tallowmereRestoreAudio(target);
  if (!target || !target.paused) return;
  const checkpoint = window.__tallowmereBackgroundCheckpoint;
  if (rewind && checkpoint && checkpoint.media === target && checkpoint.url === location.href &&
      isFinite(checkpoint.time) && checkpoint.time > 0 && isFinite(target.duration) && target.duration > 0 &&
      target.currentTime < checkpoint.time - 2) {
    target.currentTime = Math.min(checkpoint.time, Math.max(0, target.duration - 0.25));
  }
  function play() {
    const started = target.play();
    if (started && typeof started.catch === 'function') {
      started.catch(function (error) {
        // A play cut short by a pause or a new load is no refusal: reporting
        // it would turn off whatever the person asked for since.
        if (error && error.name === 'AbortError') return;
        try {
          window.webkit.messageHandlers.menuBarWebMedia.postMessage({
            playbackError: (error && error.name) || 'PlaybackError', url: location.href, token: token
          });
        } catch (e) {}
      });
    }
  }
  // The engine's player can lose a seek that a play overlaps: the element
  // then stays seeking, unpaused and still for good. So a seeking target
  // plays once its seek has landed, unless the pause script came since.
  if (!target.seeking) {
    play();
    return;
  }
  // Plays once the move lands, unless `pending` was cleared (the pause
  // script) or replaced meanwhile.
  function playOnceLanded(pending, retries) {
    target.addEventListener('seeked', function landed() {
      // A landing that started a waiting move of the playback bar.
      if (target.seeking) return;
      target.removeEventListener('seeked', landed);
      if (window.__tallowmerePendingResume !== pending) return;
      window.__tallowmerePendingResume = null;
      play();
      watch(retries);
    });
  }
  // It can also miss the end of a slow move (on a busy machine) and then
  // stand still, unpaused; another move starts it. A play after a move that
  // has not played on a while later is moved again, a few times at most.
  function watch(retries) {
    if (retries === 0) return;
    const landedAt = target.currentTime;
    setTimeout(function () {
      const stalled = !window.__tallowmerePendingResume && !target.paused && !target.ended && !target.seeking &&
        Math.abs(target.currentTime - landedAt) < 0.1;
      if (!stalled) return;
      // Waiting before the pause, so the media observer reports it playing.
      const pending = { media: target };
      window.__tallowmerePendingResume = pending;
      target.pause();
      target.currentTime = landedAt;
      playOnceLanded(pending, retries - 1);
    }, 1500);
  }
  const pending = { media: target };
  window.__tallowmerePendingResume = pending;
  playOnceLanded(pending, 3);
})
