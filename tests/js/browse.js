// Reads built pages the way a browser does (its HTML parser, its URL rules
// and, for extras, its script engine) and prints what the C++ tests check,
// one tab-separated record per line: its kind, then its fields, each as the
// hexadecimal of its bytes (texts in UTF-8, file names as they are), so any
// byte survives the trip.
//
//   node browse.js links <page file>...
//     page <name>                                 for each page
//     read <character set> <title> <body text>    as the reader sees it
//     link <href> <target> ok|broken|external <text>
//                             for every <a href> in it; ok when it reaches a
//                             file beside the page
//   node browse.js extras <page file>...
//     file <path>             before the records of each page
//     error <message>         a script error or a console.error
//     log <text>              anything else a script wrote to the console
//     injected <value>        window.kwInjected, when a script set it
//     lastvisit <date text>   the last visit the note was given, as shown
//     visitnote <display> <text>
//     backtotop <data-arrow> <text>
'use strict';

const fs = require('fs');
const path = require('path');
const { JSDOM, VirtualConsole } = require('jsdom');

// Pages are looked at as if served from this folder of a web host that, as
// most do by default, sends "Content-Type: text/html" with no character set:
// given the file's bytes, jsdom then decides their encoding as a browser does
// (a byte order mark, else a declaration in the first 1024 bytes, else
// windows-1252).
const SITE = 'http://example.test/site/';
const CONTENT_TYPE = 'text/html';

const hex = (field) => (Buffer.isBuffer(field) ? field : Buffer.from(field, 'utf8')).toString('hex');
const out = (kind, ...fields) => process.stdout.write([kind, ...fields.map(hex)].join('\t') + '\n');

function percentEncoded(bytes) {
    let text = '';
    for (const b of bytes)
        text += '%' + b.toString(16).padStart(2, '0');
    return text;
}

// The bytes a percent-encoded path stands for, as a web server or the file
// system reads it.
function percentDecoded(text) {
    const bytes = [];
    const raw = Buffer.from(text, 'utf8');
    for (let i = 0; i < raw.length; ++i) {
        const h = raw.toString('latin1', i + 1, i + 3);
        if (raw[i] === 0x25 && /^[0-9A-Fa-f]{2}$/.test(h)) {
            bytes.push(parseInt(h, 16));
            i += 2;
        } else {
            bytes.push(raw[i]);
        }
    }
    return Buffer.from(bytes);
}

function links(file) {
    const folder = path.dirname(file);
    const names = new Set(fs.readdirSync(folder, { encoding: 'buffer' }).map((f) => f.toString('hex')));
    const name = Buffer.from(path.basename(file));
    out('page', name);
    const dom = new JSDOM(fs.readFileSync(file), {
        url: SITE + percentEncoded(name),
        contentType: CONTENT_TYPE,
    });
    const document = dom.window.document;
    out('read', document.characterSet, document.title, document.body ? document.body.textContent : '');
    for (const a of document.querySelectorAll('a[href]')) {
        const url = new URL(a.href);
        let target = Buffer.alloc(0);
        let state = 'external';
        if (url.origin === new URL(SITE).origin) {
            const rest = url.pathname.startsWith('/site/') ? url.pathname.slice(6) : null;
            target = rest === null ? Buffer.from(url.pathname) : percentDecoded(rest);
            const reaches = rest !== null && !target.includes(0x2f) && url.search === '' &&
                url.hash === '' && names.has(target.toString('hex'));
            state = reaches ? 'ok' : 'broken';
        }
        out('link', a.getAttribute('href'), target, state, a.textContent);
    }
    dom.window.close();
}

function extras(file) {
    out('file', file);
    const errors = [];
    const logs = [];
    const console = new VirtualConsole();
    console.on('jsdomError', (e) => errors.push(String(e.detail || e.message)));
    console.on('error', (...args) => errors.push(args.join(' ')));
    for (const level of ['log', 'info', 'warn', 'debug'])
        console.on(level, (...args) => logs.push(args.join(' ')));

    // A reader who last came by long ago, so that the visit note shows.
    const lastVisit = new Date(Date.now() - 400 * 86400000).toISOString();
    const dom = new JSDOM(fs.readFileSync(file), {
        url: SITE + 'index.html',
        contentType: CONTENT_TYPE,
        runScripts: 'dangerously',
        pretendToBeVisual: true,
        virtualConsole: console,
        beforeParse(window) {
            window.localStorage.setItem('kw-visitnote-last', lastVisit);
        },
    });
    const { window } = dom;
    const document = window.document;
    for (const e of errors)
        out('error', e);
    for (const l of logs)
        out('log', l);
    if (window.kwInjected !== undefined)
        out('injected', String(window.kwInjected));
    out('lastvisit', new window.Date(lastVisit).toLocaleDateString());
    const note = document.getElementById('kw-visitnote');
    if (note)
        out('visitnote', note.style.display, note.textContent);
    for (const a of document.querySelectorAll('.kw-backtotop a'))
        out('backtotop', a.getAttribute('data-arrow') || '', a.textContent);
    window.close();
}

const [command, ...args] = process.argv.slice(2);
if (command === 'links' && args.length > 0) {
    args.forEach(links);
} else if (command === 'extras' && args.length > 0) {
    args.forEach(extras);
} else {
    process.stderr.write('usage: node browse.js links|extras <page file>...\n');
    process.exit(2);
}
