// layout.js - loaded into an annotated source page by srcpage-layout: for every line, where
// the browser engine put its number and its text. A line is "ok" when its number does not
// overlap the number above and all its text lies within its own row (half-way to the rows
// above and below); the report is a <pre id="vlk-layout"> appended to the page.
(function () {
  var anchors = document.querySelectorAll('pre a[name]');
  var rows = [];
  for (var i = 0; i < anchors.length; i++) {
    var a = anchors[i];
    var n = (a.querySelector('font') || a).getBoundingClientRect();
    var line = document.createRange();
    line.setStartAfter(a);
    if (i + 1 < anchors.length)
      line.setEndBefore(anchors[i + 1]);
    else
      line.setEnd(a.parentNode, a.parentNode.childNodes.length);
    var texts = [];
    var rects = line.getClientRects();
    for (var j = 0; j < rects.length; j++)
      if (rects[j].width > 0.5 && rects[j].height > 0.5)
        texts.push((rects[j].top + rects[j].bottom) / 2);
    rows.push({ name: a.name, height: n.height, mid: (n.top + n.bottom) / 2, texts: texts });
  }
  var out = [];
  for (var i = 0; i < rows.length; i++) {
    var row = rows[i], bad = [];
    var lo = i > 0 ? (rows[i - 1].mid + row.mid) / 2 : -1e9;
    var hi = i + 1 < rows.length ? (row.mid + rows[i + 1].mid) / 2 : 1e9;
    if (!(row.height > 0))
      bad.push('number not shown');
    if (i > 0 && row.mid - rows[i - 1].mid < 0.9 * row.height)
      bad.push('number ' + (row.mid - rows[i - 1].mid).toFixed(1) + 'px below the one above');
    for (var k = 0; k < row.texts.length; k++)
      if (row.texts[k] <= lo || row.texts[k] >= hi)
        bad.push('text at ' + row.texts[k].toFixed(1) + ' outside the row ' + lo.toFixed(1) + '..' + hi.toFixed(1));
    out.push('line ' + row.name + (bad.length ? ' BAD ' + bad.join('; ') : ' ok'));
  }
  var report = document.createElement('pre');
  report.id = 'vlk-layout';
  report.textContent = out.join('\n');
  document.body.appendChild(report);
})();
