'use strict';
// The screens of a run that the program waited at (and its last one), to go back and on
// over as an image viewer does. The program goes on meanwhile: `at` is the screen looked at,
// null while the page follows the program.
window.PaclookScreens = class {
  // A phone holds few of the 900 KiB screens: the oldest go first.
  constructor(limitBytes = 64 * 1024 * 1024) {
    this.limitBytes = limitBytes;
    this.clear();
  }

  clear() {
    this.list = [];
    this.bytes = 0;
    this.at = null;
  }

  add(screen) {
    this.list.push(screen);
    this.bytes += screen.rgb.length;
    while (this.bytes > this.limitBytes && this.list.length > 1) {
      this.bytes -= this.list.shift().rgb.length;
      if (this.at !== null) this.at = Math.max(0, this.at - 1);
    }
  }

  get newest() { return this.list[this.list.length - 1] || null; }
  get looked() { return this.at === null ? null : this.list[this.at]; }

  // One back: from following the program, the screen before the one it shows (the last one
  // kept while it draws, when `live` says so).
  back(live) {
    const from = this.at === null ? this.list.length - (live ? 0 : 1) : this.at;
    if (from <= 0) return false;
    this.at = from - 1;
    return true;
  }

  // One on; past the screen before the program's, the page follows the program again.
  forward(live) {
    if (this.at === null) return false;
    this.at = this.at + 1 >= this.list.length - (live ? 0 : 1) ? null : this.at + 1;
    return true;
  }
};
