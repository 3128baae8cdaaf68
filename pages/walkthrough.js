// The walkthrough page opened at #step-N (the game's Hint does that): that step's nudge is
// shown, its answer stays folded, the steps before it are marked done. Without a script the
// page still works: every step and answer opens by a tap.
(function () {
  "use strict";
  function show() {
    var m = /^#step-(\d+)$/.exec(location.hash);
    if (!m) return;
    var n = Number(m[1]);
    var steps = document.querySelectorAll("details.step");
    for (var i = 0; i < steps.length; i++) {
      var number = i + 1;
      steps[i].classList.toggle("done", number < n);
      steps[i].classList.toggle("next", number === n);
      if (number === n) {
        steps[i].open = true;
        steps[i].scrollIntoView({ block: "start" });
      }
    }
  }
  window.addEventListener("hashchange", show);
  show();
})();
