/*
 * Builds the page-reading script and turns its answer into PageFacts. The script collects the top
 * document and every frame document it can reach, looks for a shown, enabled password input among
 * them, and returns the title and the body text with blanks folded, cut to kAnswerLength.
 * PageFactsFrom reads those three keys back and cuts the text again.
 */
#include "record/PageFacts.h"

#include <QVariantMap>

namespace lumtrell {

QString PageFactsScript() {
    // A frame whose document is null or throws on access is skipped, and no more frames are
    // entered once 50 documents are collected. Only the top body's text is returned; %1 becomes
    // kAnswerLength.
    return QStringLiteral(R"JS((function () {
  function shown(el) {
    if (el.disabled || el.getClientRects().length === 0) return false;
    const style = el.ownerDocument.defaultView.getComputedStyle(el);
    return style.visibility !== 'hidden' && style.display !== 'none' &&
        el.offsetWidth > 0 && el.offsetHeight > 0;
  }
  function documents(doc, found) {
    found.push(doc);
    for (const frame of doc.querySelectorAll('iframe, frame')) {
      let inner = null;
      try { inner = frame.contentDocument; } catch (e) { inner = null; }
      if (inner && found.length < 50) documents(inner, found);
    }
    return found;
  }
  let password = false;
  for (const doc of documents(document, [])) {
    for (const field of doc.querySelectorAll('input[type="password" i]')) {
      if (shown(field)) { password = true; break; }
    }
    if (password) break;
  }
  const body = document.body;
  const text = body ? String(body.innerText || '').replace(/\s+/g, ' ').trim() : '';
  return { title: String(document.title || ''), password: password, text: text.slice(0, %1) };
})())JS").arg(kAnswerLength);
}

PageFacts PageFactsFrom(const QVariant& answer) {
    PageFacts facts;
    const QVariantMap map = answer.toMap();
    facts.title = map.value(QStringLiteral("title")).toString();
    facts.passwordShown = map.value(QStringLiteral("password")).toBool();
    // Cut again, so the length bound holds whatever the answer contains.
    facts.text = map.value(QStringLiteral("text")).toString().left(kAnswerLength);
    return facts;
}

}  // namespace lumtrell
