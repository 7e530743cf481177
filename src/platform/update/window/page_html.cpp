// The update window's page. The document is generated whole for the first view; later views and
// progress reach it as script calls, and the page answers through the script message handler.
#include "platform/update/window/page_html.h"

#include <glib.h>
#include <sys/random.h>

#include <algorithm>
#include <cmath>

#include "bridge/json_writer.h"
#include "platform/update/window/notes_html.h"

namespace update {
namespace {

// Fills 18 bytes from getrandom, continuing after short reads from where the last one stopped. 18
// is a multiple of 3, so the base64 text is 24 characters with no padding. g_autofree frees the
// encoded buffer after it has been copied into the returned string.
std::string scriptNonce() {
  std::uint8_t bytes[18];
  for (std::size_t done = 0; done < sizeof bytes;) {
    ssize_t got = ::getrandom(bytes + done, sizeof bytes - done, 0);
    if (got > 0) done += std::size_t(got);
  }
  g_autofree char* text = g_base64_encode(bytes, sizeof bytes);
  return text;
}

// These bounds repeat the #frame widths and the notes height in kStyle. FitContentSize applies
// them again to the sizes the page reports, so both places must change together. kInitialHeight is
// only the starting height before the page's first report.
constexpr int kMinWidth = 480;
constexpr int kMinWidthWithNotes = 620;
constexpr int kMaxWidth = 1000;
constexpr int kMinHeight = 80;
constexpr int kMaxHeight = 600;
constexpr int kNotesHeight = 440;
constexpr int kInitialHeight = 148;

// Two classes on the root element switch the layout. "dark" is set by PageHtml and setDark.
// "notes" is set by render when notesHtml is non-empty, and it fixes the frame at a 620 px minimum
// width and a 440 px height.
constexpr const char* kStyle = R"css(
:root {
  --text: #1d1d1f; --muted: #6e6e73; --accent: #007aff; --background: #ffffff;
  --line: rgba(0, 0, 0, 0.14); --panel: #fbfbfb; --code: rgba(0, 0, 0, 0.05);
  --control: #ffffff; --control-line: rgba(0, 0, 0, 0.2); --control-pressed: #e8e8ea;
  --track: rgba(0, 0, 0, 0.1);
  color-scheme: light;
}
:root.dark {
  --text: #f5f5f7; --muted: #98989d; --accent: #0a84ff; --background: #1e1e1e;
  --line: rgba(255, 255, 255, 0.16); --panel: #242424; --code: rgba(255, 255, 255, 0.08);
  --control: #3a3a3c; --control-line: rgba(255, 255, 255, 0.16); --control-pressed: #4a4a4d;
  --track: rgba(255, 255, 255, 0.14);
  color-scheme: dark;
}
[hidden] { display: none !important; }
html, body { margin: 0; padding: 0; background: var(--background); color: var(--text); }
body {
  font-size: 13px; line-height: 1.4; cursor: default;
  -webkit-user-select: none; user-select: none;
}
#frame {
  position: absolute; left: 0; top: 0; box-sizing: border-box;
  width: min-content; min-width: 480px; max-width: 1000px;
  padding: 20px 20px 16px; display: flex; flex-direction: column; gap: 16px;
}
:root.notes #frame { min-width: 620px; height: 440px; }
#main { display: flex; gap: 16px; align-items: flex-start; flex: 1 1 auto; min-height: 0; }
:root.notes #main { align-items: stretch; }
#icon { width: 64px; height: 64px; flex: none; }
#content { flex: 1 1 auto; min-width: 0; min-height: 0; display: flex; flex-direction: column; gap: 8px; }
#title { font-weight: bold; font-size: 13px; }
#message, #detail { overflow-wrap: anywhere; white-space: pre-wrap; }
#detail {
  font-size: 11px; color: var(--muted); cursor: text;
  -webkit-user-select: text; user-select: text;
}
#progress { position: relative; height: 6px; border-radius: 3px; background: var(--track); overflow: hidden; flex: none; }
#bar { position: absolute; top: 0; bottom: 0; left: 0; width: 0; border-radius: 3px; background: var(--accent); }
#progress.indeterminate #bar { width: 30%; animation: sweep 1.2s ease-in-out infinite; }
@keyframes sweep { from { left: -30%; } to { left: 100%; } }
#notes-section { display: flex; flex-direction: column; gap: 6px; flex: 1 1 auto; min-height: 0; }
#notes-heading { font-weight: bold; }
#notes {
  flex: 1 1 auto; min-height: 0; width: 0; min-width: 100%; box-sizing: border-box;
  overflow: auto; padding: 2px 12px; border: 1px solid var(--line); border-radius: 6px;
  background: var(--panel); overflow-wrap: anywhere; cursor: text;
  -webkit-user-select: text; user-select: text;
}
#notes h1, #notes h2, #notes h3, #notes h4, #notes h5, #notes h6 { margin: 10px 0 4px; }
#notes h1 { font-size: 16px; } #notes h2 { font-size: 14px; } #notes h3 { font-size: 13px; }
#notes h4, #notes h5, #notes h6 { font-size: 12px; }
#notes p, #notes ul, #notes ol, #notes pre, #notes blockquote, #notes .raw { margin: 6px 0; }
#notes ul, #notes ol { padding-left: 22px; }
#notes code, #notes .raw { font-family: monospace; font-size: 12px; }
#notes :not(pre) > code { padding: 0 3px; border-radius: 3px; background: var(--code); }
#notes pre { padding: 6px 8px; border-radius: 4px; background: var(--code); overflow: auto; overflow-wrap: normal; }
#notes blockquote { padding-left: 10px; border-left: 3px solid var(--line); color: var(--muted); margin-left: 0; }
#notes hr { border: 0; border-top: 1px solid var(--line); }
#notes .raw { white-space: pre-wrap; }
#notes a { color: var(--accent); cursor: pointer; }
#checkbox-row { display: flex; align-items: center; gap: 6px; flex: none; }
#checkbox-row input {
  -webkit-appearance: none; appearance: none; position: relative; flex: none;
  width: 14px; height: 14px; margin: 0; border: 1px solid var(--control-line); border-radius: 3px;
  background: var(--control);
}
#checkbox-row input:checked { background: var(--accent); border-color: var(--accent); }
#checkbox-row input:checked::after {
  content: ""; position: absolute; left: 4px; top: 1px; width: 3px; height: 7px;
  border: solid #ffffff; border-width: 0 2px 2px 0; transform: rotate(45deg);
}
#checkbox-row input:focus { outline: none; }
#checkbox-row input:focus-visible { outline: 2px solid var(--accent); outline-offset: 1px; }
#footer { display: flex; align-items: center; gap: 8px; flex: none; }
#aside, #actions { display: flex; gap: 8px; }
#footer .spacer { flex: 1 1 auto; }
button {
  box-sizing: border-box; min-width: 84px; min-height: 24px; padding: 3px 14px;
  font: inherit; color: var(--text); background: var(--control);
  border: 1px solid var(--control-line); border-radius: 6px; white-space: nowrap;
}
button:active:not(:disabled) { background: var(--control-pressed); }
button.default { color: #ffffff; background: var(--accent); border-color: var(--accent); }
button.default:active:not(:disabled) { background: var(--accent); filter: brightness(0.88); }
button:disabled { opacity: 0.45; }
button:focus { outline: none; }
button:focus-visible { outline: 2px solid var(--accent); outline-offset: 1px; }
)css";

// PageHtml replaces ICON with the logo's img element or with nothing. Every id here is looked up
// by kScript, so renaming one means changing both.
constexpr const char* kBody = R"html(
<div id="frame">
  <div id="main">
    ICON
    <div id="content">
      <div id="title"></div>
      <div id="message" hidden></div>
      <div id="progress" hidden><div id="bar"></div></div>
      <div id="detail" hidden></div>
      <div id="notes-section" hidden>
        <div id="notes-heading">Release Notes:</div>
        <div id="notes"></div>
      </div>
      <label id="checkbox-row" hidden>
        <input type="checkbox" id="automatic">
        <span>Automatically download and install updates in the future</span>
      </label>
    </div>
  </div>
  <div id="footer"><div id="aside"></div><div class="spacer"></div><div id="actions"></div></div>
</div>
)html";

// The page's behaviour: rendering views, keys, answers, size reports and the context menu.
// Every answer is guarded here and again on the native side.
constexpr const char* kScript = R"js(
'use strict';
(() => {
  const handler = window.webkit.messageHandlers.updateWindow;
  const root = document.documentElement;
  const byId = (id) => document.getElementById(id);
  let serial = '0';
  let answered = false;
  let lastSize = '';

  function setText(id, text) {
    const element = byId(id);
    element.textContent = text;
    element.hidden = text === '';
  }
  function setProgress(mode, fraction) {
    const track = byId('progress');
    track.hidden = mode === 'hidden';
    track.classList.toggle('indeterminate', mode === 'indeterminate');
    byId('bar').style.width = mode === 'fraction' ? (fraction * 100) + '%' : '';
  }
  function buttons() { return Array.from(document.querySelectorAll('#footer button')); }
  function answer(action) {
    if (answered) return;
    answered = true;
    for (const button of buttons()) button.disabled = true;
    handler.postMessage({type: 'answer', serial, action, checked: byId('automatic').checked});
  }
  function makeButton(entry) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = entry.label;
    button.disabled = !entry.enabled;
    button.dataset.action = entry.action;
    if (entry.isDefault) { button.classList.add('default'); button.dataset.default = ''; }
    if (entry.isCancel) button.dataset.cancel = '';
    button.addEventListener('click', () => { if (!button.disabled) answer(entry.action); });
    return button;
  }
  function report() {
    const rect = byId('frame').getBoundingClientRect();
    const width = Math.ceil(rect.width), height = Math.ceil(rect.height);
    if (width + 'x' + height === lastSize) return;
    lastSize = width + 'x' + height;
    handler.postMessage({type: 'size', width, height});
  }
  function render(view) {
    serial = view.serial;
    answered = false;
    const hasNotes = view.notesHtml !== '';
    root.classList.toggle('notes', hasNotes);
    byId('title').textContent = view.title;
    setText('message', view.message);
    setText('detail', view.detail);
    setProgress(view.progress, view.fraction);
    byId('notes-section').hidden = !hasNotes;
    byId('notes').innerHTML = view.notesHtml;
    byId('notes').scrollTop = 0;
    byId('checkbox-row').hidden = !view.showCheckbox;
    byId('automatic').checked = view.checkboxChecked;
    byId('aside').replaceChildren();
    byId('actions').replaceChildren();
    for (const entry of view.buttons) byId(entry.aside ? 'aside' : 'actions').appendChild(makeButton(entry));
    if (document.activeElement instanceof HTMLElement) document.activeElement.blur();
    report();
  }
  function progress(fraction, message) {
    setProgress('fraction', fraction);
    setText('message', message);
  }
  function enabled(selector) { return buttons().find((b) => b.matches(selector) && !b.disabled); }

  document.addEventListener('keydown', (event) => {
    if (event.isComposing) return;
    if (event.key === 'Enter') {
      // A focused button takes Enter itself.
      if (document.activeElement instanceof HTMLButtonElement) return;
      event.preventDefault();
      enabled('[data-default]')?.click();
    } else if (event.key === 'Escape') {
      event.preventDefault();
      enabled('[data-cancel]')?.click();
    }
  });
  // Copying from the notes and the detail line is useful; elsewhere the menu only offers
  // navigation the window refuses anyway.
  document.addEventListener('contextmenu', (event) => {
    const target = event.target instanceof Element ? event.target : event.target.parentElement;
    if (!target || !target.closest('#notes, #detail')) event.preventDefault();
  });
  // Dropping files or links on the window would ask to navigate.
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => event.preventDefault());
  new ResizeObserver(report).observe(byId('frame'));
  window.updatePage = Object.freeze({
    render, progress, setDark: (dark) => { root.classList.toggle('dark', dark); },
  });
})();
)js";

// Returns the mode names that setProgress in the page compares against. Hidden, and any value
// outside the enumeration, fall out of the switch to "hidden".
const char* progressName(Progress progress) {
  switch (progress) {
    case Progress::Indeterminate: return "indeterminate";
    case Progress::Fraction: return "fraction";
    case Progress::Hidden: break;
  }
  return "hidden";
}

std::string number(double value) {
  if (!std::isfinite(value)) value = 0;
  value = std::clamp(value, 0.0, 1.0);
  char buffer[32];
  g_ascii_formatd(buffer, sizeof buffer, "%.4f", value);
  return buffer;
}

// These literals are valid in both JSON and JavaScript.
const char* boolean(bool value) { return value ? "true" : "false"; }

// A font family name inside a double-quoted CSS string.
std::string cssFamily(std::string_view family) {
  // Drops characters that could end the CSS string or the style element. For example, Noto "Sans"
  // becomes "Noto Sans", system-ui, sans-serif. A name left empty gives the generic families
  // alone.
  std::string safe;
  for (char c : family) {
    if (c != '"' && c != '\\' && c != '<' && c != '>' && c != '\n' && c != '\r') safe += c;
  }
  return safe.empty() ? std::string("system-ui, sans-serif") : "\"" + safe + "\", system-ui, sans-serif";
}

// Replaces only the first occurrence, and leaves the text unchanged if the marker is absent.
void replace(std::string& text, std::string_view marker, std::string_view with) {
  std::size_t at = text.find(marker);
  if (at != std::string::npos) text.replace(at, marker.size(), with);
}

}  // namespace

std::string JsonString(std::string_view text) {
  // The bridge's escaping: what a page's script reads safely (no "</script>", no line
  // separators), always valid UTF-8.
  std::string out;
  // The result carries its own surrounding quotes, which is why ViewJson and ProgressScript place
  // it directly after a key or a comma.
  bridge::json::AppendString(out, text);
  return out;
}

std::string ViewJson(const View& view, std::uint64_t serial) {
  // The serial goes out as a string: the page keeps it in the same form and echoes it in every
  // answer. A string also keeps 64-bit values that JavaScript numbers could not hold exactly.
  std::string json = "{\"serial\":" + JsonString(std::to_string(serial));
  json += ",\"title\":" + JsonString(view.title);
  json += ",\"message\":" + JsonString(view.message);
  json += ",\"detail\":" + JsonString(view.detail);
  json += ",\"progress\":" + JsonString(progressName(view.progress));
  json += ",\"fraction\":" + number(view.fraction);
  // Empty Markdown skips rendering. An empty notesHtml is what the page reads as no notes, so it
  // hides the section and drops the notes layout.
  json += ",\"notesHtml\":" + JsonString(view.notesMarkdown.empty() ? "" : RenderNotesHtml(view.notesMarkdown));
  json += std::string(",\"showCheckbox\":") + boolean(view.showCheckbox);
  json += std::string(",\"checkboxChecked\":") + boolean(view.checkboxChecked);
  json += ",\"buttons\":[";
  // Buttons keep their vector order, and the page appends each one to the aside or actions group
  // as it arrives.
  for (std::size_t i = 0; i < view.buttons.size(); ++i) {
    const ViewButton& button = view.buttons[i];
    if (i > 0) json += ',';
    json += "{\"action\":" + JsonString(button.action) + ",\"label\":" + JsonString(button.label);
    json += std::string(",\"isDefault\":") + boolean(button.isDefault);
    json += std::string(",\"isCancel\":") + boolean(button.isCancel);
    json += std::string(",\"aside\":") + boolean(button.aside);
    json += std::string(",\"enabled\":") + boolean(button.enabled) + "}";
  }
  json += "]}";
  return json;
}

// Produces a complete statement, used both inside the first page's script and on its own for later
// views. It needs updatePage, which kScript defines.
std::string RenderScript(const View& view, std::uint64_t serial) {
  return "updatePage.render(" + ViewJson(view, serial) + ");";
}

// Switches the bar to a fraction and replaces the message. The fraction passes through number, so
// out-of-range values are clamped.
std::string ProgressScript(double fraction, std::string_view message) {
  return "updatePage.progress(" + number(fraction) + "," + JsonString(message) + ");";
}

// Toggles the page's dark class in place, without reloading the document.
std::string DarkScript(bool dark) { return std::string("updatePage.setDark(") + boolean(dark) + ");"; }

// Builds the one complete document in order: the icon substituted into the body, the theme class
// on the root, the policy and styles in the head, then the script that defines updatePage and
// immediately renders the first view.
std::string PageHtml(const View& view, std::uint64_t serial, const PageOptions& options) {
  // Only the page's own script runs: whatever markup the release notes could smuggle in carries
  // no nonce, and a fresh one per page cannot be guessed.
  std::string nonce = scriptNonce();
  std::string body = kBody;
  // The data address is escaped like any attribute value, so whatever it contains stays inside
  // src.
  replace(body, "ICON",
          options.iconDataUri.empty()
              ? std::string()
              : "<img id=\"icon\" alt=\"\" draggable=\"false\" src=\"" + EscapeHtml(options.iconDataUri) + "\">");
  std::string html = "<!DOCTYPE html>\n<html lang=\"en\"";
  // Setting the class in the markup lets the first paint use the right theme before any script
  // runs.
  if (options.dark) html += " class=\"dark\"";
  // The policy forbids everything by default. It allows images only from data: addresses (the
  // logo), inline styles (the style element and the bar's width), and scripts only when they carry
  // this page's nonce.
  html +=
      "><head><meta charset=\"utf-8\">"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src data:; "
      "style-src 'unsafe-inline'; script-src 'nonce-" +
      nonce +
      "'\">"
      "<style>";
  html += kStyle;
  // Appended after kStyle so the chosen family applies to body; cssFamily keeps the name inside
  // its quotes.
  html += "body { font-family: " + cssFamily(options.fontFamily) + "; }\n";
  html += "</style></head><body>";
  html += body;
  html += "<script nonce=\"" + nonce + "\">";
  html += kScript;
  // Placed after kScript in the same element, so updatePage exists and the first view is drawn
  // without a separate call.
  html += RenderScript(view, serial);
  html += "</script></body></html>\n";
  return html;
}

// The first size before the page reports its own: 620 by 440 with notes, otherwise 480 by 148.
ContentSize InitialContentSize(bool hasNotes) {
  return hasNotes ? ContentSize{kMinWidthWithNotes, kNotesHeight} : ContentSize{kMinWidth, kInitialHeight};
}

// Clamps the page's reported frame size: width to minWidth..1000, and height to 80..600, or a
// fixed 440 whenever notes show. Example without notes: 512.3 by 120.2 rounds up to 513 by 121 and
// passes; a width of 2000 becomes 1000; a NaN width falls back to 480.
ContentSize FitContentSize(bool hasNotes, double width, double height) {
  int minWidth = hasNotes ? kMinWidthWithNotes : kMinWidth;
  auto rounded = [](double value, int fallback) {
    // Clamping to ±1e6 before the cast keeps the converted value within int's range; non-finite
    // values take the fallback.
    return std::isfinite(value) ? static_cast<int>(std::clamp(std::ceil(value), -1e6, 1e6)) : fallback;
  };
  int fittedWidth = std::clamp(rounded(width, minWidth), minWidth, kMaxWidth);
  int fittedHeight = hasNotes ? kNotesHeight : std::clamp(rounded(height, kMinHeight), kMinHeight, kMaxHeight);
  return {fittedWidth, fittedHeight};
}

}  // namespace update
