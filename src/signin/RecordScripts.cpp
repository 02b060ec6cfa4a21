#include "signin/RecordScripts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace lumtrell {

namespace {

constexpr char kArmSource[] = R"JS(
(function (args) {
    'use strict';
    var key = args.key;
    var store = window.sessionStorage;
    if (window[key]) { window[key].on = true; return 'armed'; }
    var state = window[key] = { on: true, page: [] };
    function read(name) { try { return JSON.parse(store.getItem(name) || 'null'); } catch (e) { return null; } }
    function write(name, value) { try { store.setItem(name, JSON.stringify(value)); } catch (e) {} }
    function snapshot() {
        var list = [];
        var all = document.querySelectorAll('input[name], textarea[name], select[name], meta[name]');
        for (var i = 0; i < all.length && list.length < 2000; ++i) {
            var element = all[i];
            if (element.localName === 'input' && String(element.type).toLowerCase() === 'password') continue;
            var value = element.localName === 'meta' ? element.getAttribute('content') : element.value;
            if (value === null || value === undefined) continue;
            list.push({ name: String(element.getAttribute('name')), value: String(value).slice(0, 4096) });
        }
        return list;
    }
    function before() {
        if (!state.on) return;
        state.page = snapshot();
        write(key + ':page', state.page);
    }
    before();
    write(key, read(key) || []);
    function bytes(text) {
        try { return new TextEncoder().encode(text).length; } catch (e) { return text.length; }
    }
    function add(request) {
        if (!state.on) return;
        var list = read(key) || [];
        if (list.length >= 20) return;
        request.bodyBytes = request.hasBody ? bytes(request.body) : 0;
        request.body = String(request.body || '').slice(0, 9000);
        list.push(request);
        write(key, list);
    }
    function absolute(address) {
        try { return new URL(String(address), document.baseURI).href; } catch (e) { return String(address); }
    }
    function encode(text) { return encodeURIComponent(text).replace(/%20/g, '+'); }
    function noteForm(form, submitter) {
        var method = String((submitter && submitter.getAttribute('formmethod')) || form.getAttribute('method') || 'get').toUpperCase();
        if (method === 'DIALOG') return;
        var action = submitter && submitter.hasAttribute('formaction') ? submitter.formAction : form.action;
        var enctype = String((submitter && submitter.getAttribute('formenctype')) || form.enctype || '');
        var pairs = [];
        var passwords = [];
        var multipart = enctype.toLowerCase() === 'multipart/form-data';
        var elements = form.elements;
        for (var i = 0; i < elements.length; ++i) {
            var element = elements[i];
            var name = element.getAttribute('name');
            var type = String(element.type || '').toLowerCase();
            if (!name || element.disabled) continue;
            if (type === 'submit' || type === 'button' || type === 'reset' || type === 'image' || element.localName === 'button') {
                continue;
            }
            if ((type === 'checkbox' || type === 'radio') && !element.checked) continue;
            if (type === 'file') { multipart = true; continue; }
            if (type === 'password') { passwords.push(name); continue; }
            if (element.localName === 'select' && element.multiple) {
                for (var o = 0; o < element.options.length; ++o) {
                    if (element.options[o].selected) pairs.push(encode(name) + '=' + encode(element.options[o].value));
                }
                continue;
            }
            pairs.push(encode(name) + '=' + encode(element.value));
        }
        if (submitter && submitter.getAttribute('name')) {
            pairs.push(encode(submitter.getAttribute('name')) + '=' + encode(submitter.value || ''));
        }
        var body = pairs.join('&');
        var request = { kind: 'form', method: method, address: absolute(action), headers: [], hasBody: false,
                        body: '', contentType: '', multipart: multipart, passwordFields: passwords };
        if (method === 'GET') {
            var url = new URL(request.address);
            url.search = body ? '?' + body : '';
            request.address = url.href;
        } else {
            request.hasBody = true;
            request.body = body;
            request.contentType = multipart ? 'multipart/form-data' : 'application/x-www-form-urlencoded';
        }
        add(request);
    }
    window.addEventListener('pointerdown', before, true);
    window.addEventListener('keydown', before, true);
    window.addEventListener('click', function (event) {
        before();
    }, true);
    // Last in line: a click the page's own handlers did not cancel follows its link.
    window.addEventListener('click', function (event) {
        if (!state.on || event.defaultPrevented) return;
        var link = event.target && event.target.closest ? event.target.closest('a[href]') : null;
        if (!link) return;
        var address = absolute(link.getAttribute('href'));
        if (!/^https?:/i.test(address)) return;
        add({ kind: 'form', method: 'GET', address: address, headers: [], hasBody: false, body: '',
              contentType: '', multipart: false, passwordFields: [] });
    }, false);
    window.addEventListener('submit', function (event) {
        if (!state.on || event.defaultPrevented) return;
        noteForm(event.target, event.submitter || null);
    }, false);
    var formSubmit = HTMLFormElement.prototype.submit;
    HTMLFormElement.prototype.submit = function () {
        try { noteForm(this, null); } catch (e) {}
        return formSubmit.apply(this, arguments);
    };
    function describeBody(body, request) {
        if (body === undefined || body === null) return;
        request.hasBody = true;
        if (typeof body === 'string') { request.body = body; return; }
        if (typeof URLSearchParams === 'function' && body instanceof URLSearchParams) {
            request.body = body.toString();
            request.contentType = request.contentType || 'application/x-www-form-urlencoded';
            return;
        }
        if (typeof FormData === 'function' && body instanceof FormData) {
            request.multipart = true;
            request.contentType = 'multipart/form-data';
            return;
        }
        if (typeof Blob === 'function' && body instanceof Blob) {
            request.multipart = true;
            return;
        }
        try { request.body = new TextDecoder().decode(body); } catch (e) { request.multipart = true; }
    }
    function headerList(headers, request) {
        headers.forEach(function (value, name) {
            request.headers.push([name, value]);
            if (name.toLowerCase() === 'content-type') request.contentType = value;
        });
    }
    var pageFetch = window.fetch;
    window.fetch = function (input, init) {
        try {
            var asked = (typeof Request === 'function' && input instanceof Request) ? input : null;
            var request = { kind: 'fetch', method: String((init && init.method) || (asked && asked.method) || 'GET').toUpperCase(),
                            address: absolute(asked ? asked.url : input), headers: [], hasBody: false, body: '',
                            contentType: '', multipart: false, passwordFields: [] };
            headerList(new Headers((init && init.headers) || (asked ? asked.headers : undefined)), request);
            if (init && 'body' in init) describeBody(init.body, request);
            else if (asked && asked.method !== 'GET' && asked.method !== 'HEAD') request.multipart = true;
            add(request);
        } catch (e) {}
        return pageFetch.apply(this, arguments);
    };
    var open = XMLHttpRequest.prototype.open;
    var setHeader = XMLHttpRequest.prototype.setRequestHeader;
    var send = XMLHttpRequest.prototype.send;
    XMLHttpRequest.prototype.open = function (method, address) {
        this[key] = { kind: 'xhr', method: String(method || 'GET').toUpperCase(), address: absolute(address), headers: [],
                      hasBody: false, body: '', contentType: '', multipart: false, passwordFields: [] };
        return open.apply(this, arguments);
    };
    XMLHttpRequest.prototype.setRequestHeader = function (name, value) {
        if (this[key]) {
            this[key].headers.push([String(name), String(value)]);
            if (String(name).toLowerCase() === 'content-type') this[key].contentType = String(value);
        }
        return setHeader.apply(this, arguments);
    };
    XMLHttpRequest.prototype.send = function (body) {
        try {
            var request = this[key];
            if (request) {
                if (request.method !== 'GET' && request.method !== 'HEAD') describeBody(body, request);
                if (request.hasBody && !request.contentType && typeof body === 'string')
                    request.contentType = 'text/plain;charset=UTF-8';
                add(request);
            }
        } catch (e) {}
        return send.apply(this, arguments);
    };
    if (navigator.sendBeacon) {
        var beacon = navigator.sendBeacon;
        navigator.sendBeacon = function (address, data) {
            try {
                var request = { kind: 'beacon', method: 'POST', address: absolute(address), headers: [], hasBody: false,
                                body: '', contentType: '', multipart: false, passwordFields: [] };
                describeBody(data, request);
                add(request);
            } catch (e) {}
            return beacon.apply(this, arguments);
        };
    }
    return 'armed';
})
)JS";

constexpr char kTakeSource[] = R"JS(
(function (args) {
    'use strict';
    var store = window.sessionStorage;
    var requests = store.getItem(args.key);
    if (requests === null) return '';
    return '{"requests":' + requests + ',"page":' + (store.getItem(args.key + ':page') || '[]') +
        ',"armed":' + (window[args.key] ? 'true' : 'false') + '}';
})
)JS";

constexpr char kDisarmSource[] = R"JS(
(function (args) {
    'use strict';
    if (window[args.key]) window[args.key].on = false;
    try {
        window.sessionStorage.removeItem(args.key);
        window.sessionStorage.removeItem(args.key + ':page');
    } catch (e) {}
    return 'off';
})
)JS";

QString Call(const char* function, const QString& key) {
    const QString json = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("key"), key}}).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(function).trimmed() + QLatin1Char('(') + json + QStringLiteral(");");
}

SeenRequest::Kind KindOf(const QString& word) {
    if (word == QLatin1String("fetch")) return SeenRequest::Kind::Fetch;
    if (word == QLatin1String("xhr")) return SeenRequest::Kind::Xhr;
    if (word == QLatin1String("beacon")) return SeenRequest::Kind::Beacon;
    return SeenRequest::Kind::Form;
}

}  // namespace

QString RecorderArmScript(const QString& key) { return Call(kArmSource, key); }
QString RecorderTakeScript(const QString& key) { return Call(kTakeSource, key); }
QString RecorderDisarmScript(const QString& key) { return Call(kDisarmSource, key); }

std::optional<Recording> RecordingFrom(const QVariant& answer) {
    if (answer.typeId() != QMetaType::QString) return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(answer.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    Recording recording;
    recording.armed = object.value(QStringLiteral("armed")).toBool();
    for (const QJsonValue& entry : object.value(QStringLiteral("requests")).toArray()) {
        const QJsonObject seen = entry.toObject();
        SeenRequest request;
        request.kind = KindOf(seen.value(QStringLiteral("kind")).toString());
        request.method = seen.value(QStringLiteral("method")).toString().toUpper();
        request.address = seen.value(QStringLiteral("address")).toString();
        for (const QJsonValue& header : seen.value(QStringLiteral("headers")).toArray()) {
            const QJsonArray pair = header.toArray();
            if (pair.size() == 2) request.headers.append({pair[0].toString(), pair[1].toString()});
        }
        request.hasBody = seen.value(QStringLiteral("hasBody")).toBool();
        request.body = seen.value(QStringLiteral("body")).toString();
        request.contentType = seen.value(QStringLiteral("contentType")).toString();
        request.bodyBytes = qint64(seen.value(QStringLiteral("bodyBytes")).toDouble());
        request.multipart = seen.value(QStringLiteral("multipart")).toBool();
        for (const QJsonValue& name : seen.value(QStringLiteral("passwordFields")).toArray())
            request.passwordFields << name.toString();
        if (request.method.isEmpty() || request.address.isEmpty()) continue;
        recording.requests << request;
    }
    for (const QJsonValue& entry : object.value(QStringLiteral("page")).toArray()) {
        const QJsonObject element = entry.toObject();
        const QString name = element.value(QStringLiteral("name")).toString();
        if (!name.isEmpty()) recording.page << PageValue{name, element.value(QStringLiteral("value")).toString()};
    }
    return recording;
}

}  // namespace lumtrell
