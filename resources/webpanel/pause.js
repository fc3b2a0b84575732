(function () {
  // A resume still waiting for its seek to land is called off.
  window.__tallowmerePendingResume = null;
  if (window.__tallowmereSetPlaybackAllowed) window.__tallowmereSetPlaybackAllowed(false);
  for (const media of document.querySelectorAll('video,audio')) {
    try { media.pause(); } catch (e) {}
  }
  return 'paused';
})();
