// Moves the playing (else the first) media to `time`, within its length.
// The engine's player can lose a seek that overlaps playback: the element
// then stands still for good, unpaused. So a playing target is
// paused for the move and plays on once it has landed, unless the pause
// script came since. A drag sends moves in a row: each finds the target
// of the play still waiting, and only the last move's play is kept.
// Seeks that overlap each other can hang the player, page and all, so a
// move made while another is on its way waits for it to land, and only
// the newest of the waiting moves is made.
(function moveTo(time, retriesLeft) {
  const media = Array.from(document.querySelectorAll('video,audio'));
  const waiting = window.__tallowmerePendingResume;
  const resuming = waiting && waiting.media && waiting.media.isConnected ? waiting.media : null;
  const target = resuming || media.find(function (m) { return !m.paused && !m.ended; }) || media[0];
  if (!target || !isFinite(target.duration)) return;
  const to = Math.min(target.duration, time);

  // Listens before any play below does: a landing that starts the next
  // move leaves the media seeking again by the time the play's listener
  // hears it.
  let moves = target.__tallowmereMoves;
  if (!moves) {
    moves = target.__tallowmereMoves = { next: null, made: 0 };
    target.addEventListener('seeked', function () {
      if (moves.next === null || target.seeking) return;
      const next = moves.next;
      moves.next = null;
      target.currentTime = next;
    });
    // A new source drops a move meant for the old one.
    target.addEventListener('emptied', function () { moves.next = null; });
  }
  const made = ++moves.made;
  const move = function () {
    if (target.seeking) moves.next = to;
    else target.currentTime = to;
  };

  const playsOn = target === resuming || (!target.paused && !target.ended);
  if (!playsOn) {
    move();
    return;
  }
  // Set before the pause, so the media observer reports the target as
  // playing still: the move is no pause of the person's.
  const pending = { media: target };
  window.__tallowmerePendingResume = pending;
  target.pause();
  move();
  target.addEventListener('seeked', function landed() {
    // An earlier move's landing, with this one still on its way.
    if (target.seeking) return;
    target.removeEventListener('seeked', landed);
    if (window.__tallowmerePendingResume !== pending) return;
    window.__tallowmerePendingResume = null;
    // Moved to its end, it stays there: a play would start it over.
    if (target.ended) return;
    const started = target.play();
    // A refusal leaves it paused, as the playback policy wants.
    if (started && typeof started.catch === 'function') started.catch(function () {});
    // The engine's player can miss the end of a slow move (on a busy
    // machine) and then stand still, unpaused; another move starts it. A
    // move that has not played on a while after its play is made again, a
    // few times at most.
    const landedAt = target.currentTime;
    const retries = retriesLeft === undefined ? 3 : retriesLeft;
    if (retries === 0) return;
    setTimeout(function () {
      if (moves.made !== made || window.__tallowmerePendingResume) return;
      const stalled = !target.paused && !target.ended && !target.seeking && Math.abs(target.currentTime - landedAt) < 0.1;
      if (stalled) moveTo(landedAt, retries - 1);
    }, 1500);
  });
})
