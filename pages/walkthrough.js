// The walkthrough page as the game's Hint opens it: "?done=1-4,7#step-5". The steps done (in
// order or not) are marked done, step 5's nudge is shown with its answer still folded. Opened
// with the anchor alone, the steps before it count as done; with neither, nothing is marked.
// Without a script the page still works: every step and answer opens by a tap.
(function () {
  "use strict";
  // "1-4,7" as the step numbers it names; anything else in it is passed over.
  function doneSteps(text) {
    var done = {};
    text.split(",").forEach(function (part) {
      var m = /^(\d+)(?:-(\d+))?$/.exec(part);
      if (!m) return;
      var last = Number(m[2] || m[1]);
      for (var n = Number(m[1]); n <= last && n - Number(m[1]) < 1000; n++) done[n] = true;
    });
    return done;
  }
  function show() {
    var m = /^#step-(\d+)$/.exec(location.hash);
    var next = m ? Number(m[1]) : 0;
    var listed = new URLSearchParams(location.search).get("done");
    var done = listed === null ? null : doneSteps(listed);
    var steps = document.querySelectorAll("details.step");
    for (var i = 0; i < steps.length; i++) {
      var number = i + 1;
      steps[i].classList.toggle("done", done ? !!done[number] : number < next);
      steps[i].classList.toggle("next", number === next);
      if (number === next) {
        steps[i].open = true;
        steps[i].scrollIntoView({ block: "start" });
      }
    }
  }
  window.addEventListener("hashchange", show);
  show();
})();
