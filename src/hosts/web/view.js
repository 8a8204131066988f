// The page's view of the window (web_view.cpp): the elements made from the description the
// program sends at start (the catalogue in reading order, so the tab order is the document's),
// refreshed from the states it sends, and what the user does queued for the program. Nothing
// here decides anything: every change shown is the program's.
Module.ornix.view = (() => {
  'use strict';
  const Kind = {
    label: 0, textBox: 1, comboBox: 2, checkBox: 3, optionGroup: 4, slider: 5, button: 6,
    frame: 7, tab: 8,
  };
  const Ev = {
    click: 100, option: 101, pick: 102, type: 103, backspace: 104, edit: 105, slider: 106,
    tab: 107, hover: 108, focus: 109, leave: 110, blur: 111,
  };
  const host = Module.ornix.host;
  const tabStrip = 360; // twips above the pages, where the tabs are

  const controls = []; // by control index: { node, root, update(state) }
  const byName = new Map();
  const keys = []; // access keys: { letter, element, run }
  const progressBars = [];
  let formWidth = 0;

  const tw = (n) => `calc(${n} * var(--tw))`;
  const shown = (text) => text.replace(/\r\n?/g, '\n');
  // What typing may put into a box: printable characters only, as on the desktop.
  const printable = (text) => Array.from(text).filter((c) => c >= ' ' && (c < '\x7f' || c > '\x9f')).join('');

  function make(tag, className, parent) {
    const element = document.createElement(tag);
    if (className) element.className = className;
    if (parent) parent.append(element);
    return element;
  }

  function place(element, node, dy = 0) {
    element.style.left = tw(node.x);
    element.style.top = tw(node.y - dy);
    element.style.width = tw(node.w);
    element.style.height = tw(node.h);
  }

  // A caption with its access key underlined, as text nodes (captions are plain text).
  function caption(element, text, key) {
    element.textContent = '';
    const at = key ? text.indexOf(key) : -1;
    if (at < 0) {
      element.textContent = text;
      return;
    }
    element.append(text.slice(0, at));
    make('u', null, element).textContent = text[at];
    element.append(text.slice(at + 1));
  }

  function watch(element, node) {
    element.addEventListener('pointermove', () => host.postLatest(Ev.hover, node.i));
    element.addEventListener('pointerleave', () => host.post(Ev.leave, node.i));
    element.addEventListener('focusin', () => host.post(Ev.focus, node.i));
    element.addEventListener('focusout', () => host.post(Ev.blur, node.i));
    if (node.help) element.title = node.help;
  }

  function addKey(letter, element, run) {
    if (letter) keys.push({ letter: letter.toLowerCase(), element, run });
  }

  // Typing goes to the program character by character, through the field's key hook and
  // limit; Backspace as the key it is; any other edit (delete, cut, paste, drop, input
  // methods) as what it removed and what it put in its place.
  function editable(input, node, view) {
    input.addEventListener('beforeinput', (event) => {
      if (event.isComposing) return;
      const start = input.selectionStart;
      const end = input.selectionEnd;
      if (event.inputType === 'insertText' && event.data) {
        event.preventDefault();
        const typed = printable(event.data);
        if (typed) host.post(Ev.type, node.i, start, end, typed);
      } else if (event.inputType === 'deleteContentBackward' && start === end) {
        event.preventDefault();
        host.post(Ev.backspace, node.i, start);
      }
    });
    // An input method's text counts once it is composed.
    const edited = () => {
      const before = view.text;
      const after = input.value;
      if (before === after) return;
      let prefix = 0;
      while (prefix < before.length && prefix < after.length && before[prefix] === after[prefix])
        ++prefix;
      let suffix = 0;
      while (suffix < before.length - prefix && suffix < after.length - prefix &&
             before[before.length - 1 - suffix] === after[after.length - 1 - suffix])
        ++suffix;
      host.post(Ev.edit, node.i, prefix, before.length - prefix - suffix,
                printable(after.slice(prefix, after.length - suffix)));
    };
    input.addEventListener('input', (event) => event.isComposing || edited());
    input.addEventListener('compositionend', edited);
  }

  // Shows the program's text, and its caret where the program moved it; the user's own caret
  // moves stay.
  function showText(input, view, state) {
    const changed = input.value !== state.text;
    if (changed) input.value = state.text;
    if ((changed || state.caret !== view.caret) && document.activeElement === input) {
      input.setSelectionRange(state.caret, state.caret);
    }
    view.text = state.text;
    view.caret = state.caret;
  }

  const makers = {
    [Kind.label](node, parent) {
      const element = make('label', 'abs label', parent);
      element.id = `c-${node.n}`;
      place(element, node);
      watch(element, node);
      return {
        root: element,
        update(s) {
          element.textContent = shown(s.caption);
          element.classList.toggle('disabled', !s.enabled);
          element.style.color = s.colour >= 0 ? `#${s.colour.toString(16).padStart(6, '0')}` : '';
          element.style.textDecoration = s.underline ? 'underline' : '';
        },
      };
    },

    [Kind.textBox](node, parent) {
      const view = { text: '', caret: 0 };
      if (node.multiline) {
        // The monitors: the program writes, the user reads, selects and copies.
        const area = make('textarea', 'abs monitor', parent);
        area.readOnly = true;
        area.id = `c-${node.n}`;
        area.setAttribute('aria-label', node.name || node.n);
        place(area, node);
        watch(area, node);
        return {
          root: area,
          update(s) {
            if (area.value !== s.text) {
              area.value = s.text;
              if (s.caret >= s.text.length) area.scrollTop = area.scrollHeight;
            }
            area.disabled = !s.enabled;
          },
        };
      }
      const input = make('input', 'abs', parent);
      input.type = node.secret ? 'password' : 'text';
      input.autocomplete = 'off';
      input.spellcheck = false;
      input.id = `c-${node.n}`;
      if (node.name) input.setAttribute('aria-label', node.name);
      place(input, node);
      watch(input, node);
      editable(input, node, view);
      if (node.secret) {
        // Shown while typed, masked once left, as on the desktop.
        input.addEventListener('keydown', () => (input.type = 'text'));
        input.addEventListener('blur', () => (input.type = 'password'));
      }
      return {
        root: input,
        update(s) {
          showText(input, view, s);
          input.disabled = !s.enabled;
        },
      };
    },

    [Kind.comboBox](node, parent) {
      let items = [];
      if (node.listOnly) {
        const select = make('select', 'abs', parent);
        select.id = `c-${node.n}`;
        if (node.name) select.setAttribute('aria-label', node.name);
        place(select, node);
        watch(select, node);
        select.addEventListener('change', () => host.post(Ev.pick, node.i, select.selectedIndex));
        return {
          root: select,
          update(s) {
            if (s.items) {
              items = s.items;
              select.replaceChildren(...items.map((item) => new Option(item)));
            }
            select.selectedIndex = items.indexOf(s.text);
            select.disabled = !s.enabled;
          },
        };
      }
      // An editable box: the text to type in, and the list to pick from beside it.
      const view = { text: '', caret: 0 };
      const box = make('span', 'abs combo', parent);
      place(box, node);
      const input = make('input', null, box);
      input.type = 'text';
      input.autocomplete = 'off';
      input.spellcheck = false;
      input.id = `c-${node.n}`;
      if (node.name) input.setAttribute('aria-label', node.name);
      const list = make('select', 'drop', box);
      list.tabIndex = -1;
      list.setAttribute('aria-label', `${node.name || node.n} list`);
      watch(box, node);
      editable(input, node, view);
      const addPort = node.ports && host.hasSerial;
      const fill = () => {
        const options = items.map((item) => new Option(item));
        if (addPort) options.push(new Option('Add a port…'));
        list.replaceChildren(...options);
        list.selectedIndex = items.indexOf(view.text);
      };
      list.addEventListener('change', () => {
        const index = list.selectedIndex;
        list.selectedIndex = items.indexOf(view.text);
        if (index >= items.length) {
          // The browser's chooser needs this click.
          Module.ornix.page.addPort();
        } else if (index >= 0) {
          host.post(Ev.pick, node.i, index);
        }
      });
      // The arrow keys pick the item before or after the one shown, as on the desktop.
      input.addEventListener('keydown', (event) => {
        if (event.key !== 'ArrowDown' && event.key !== 'ArrowUp') return;
        if (event.altKey) {
          list.showPicker && list.showPicker();
          return;
        }
        event.preventDefault();
        const at = items.indexOf(view.text);
        const next = event.key === 'ArrowDown' ? Math.min(items.length - 1, at + 1)
                                               : Math.max(0, at - 1);
        if (items.length && next !== at) host.post(Ev.pick, node.i, next);
      });
      fill();
      return {
        root: input,
        update(s) {
          if (s.items) items = s.items;
          showText(input, view, s);
          fill();
          input.disabled = list.disabled = !s.enabled;
        },
      };
    },

    [Kind.checkBox](node, parent) {
      const element = make('label', 'abs check', parent);
      place(element, node);
      const input = make('input', null, element);
      input.type = 'checkbox';
      input.id = `c-${node.n}`;
      const text = make('span', null, element);
      watch(element, node);
      input.addEventListener('click', () => host.post(Ev.click, node.i));
      return {
        root: input,
        update(s) {
          text.textContent = s.caption;
          input.checked = s.value === 1;
          input.indeterminate = s.value === 2;
          input.disabled = !s.enabled;
          element.classList.toggle('disabled', !s.enabled);
        },
      };
    },

    [Kind.optionGroup](node, parent) {
      const buttons = node.buttons.map((at, index) => {
        const element = make('label', 'abs check', parent);
        place(element, at);
        const input = make('input', null, element);
        input.type = 'radio';
        input.name = `g-${node.n}`;
        const text = make('span', null, element);
        watch(element, node);
        input.addEventListener('change', () => host.post(Ev.option, node.i, index));
        return { element, input, text };
      });
      return {
        root: buttons[0].input,
        update(s) {
          s.buttons.forEach((b, index) => {
            const button = buttons[index];
            button.text.textContent = b.caption;
            button.input.checked = b.checked;
            button.input.disabled = !b.enabled;
            button.element.classList.toggle('disabled', !b.enabled);
          });
        },
      };
    },

    [Kind.slider](node, parent) {
      const input = make('input', 'abs', parent);
      input.type = 'range';
      input.min = node.min;
      input.max = node.max;
      input.step = 1;
      input.id = `c-${node.n}`;
      if (node.name) input.setAttribute('aria-label', node.name);
      place(input, node);
      watch(input, node);
      input.addEventListener('input', () => host.post(Ev.slider, node.i, Number(input.value)));
      return {
        root: input,
        update(s) {
          input.value = s.value;
          input.disabled = !s.enabled;
        },
      };
    },

    [Kind.button](node, parent) {
      const button = make('button', 'abs', parent);
      button.type = 'button';
      button.id = `c-${node.n}`;
      if (node.key) button.setAttribute('aria-keyshortcuts', `Alt+${node.key.toUpperCase()}`);
      place(button, node);
      watch(button, node);
      button.addEventListener('click', () => host.post(Ev.click, node.i));
      addKey(node.key, button, () => button.click());
      return {
        root: button,
        update(s) {
          caption(button, s.caption, node.key);
          button.setAttribute('aria-label', s.name);
          button.disabled = !s.enabled;
        },
      };
    },

    [Kind.frame](node, parent, dy) {
      const frame = make('div', 'abs frame', parent);
      frame.id = `c-${node.n}`;
      place(frame, node, dy);
      if (node.kids.length && node.kids.every((kid) => kid.k === Kind.frame || kid.k === Kind.button))
        frame.classList.add('frames');
      return {
        root: frame,
        update(s) {
          frame.classList.toggle('disabled', !s.enabled);
        },
        caption(text) {
          if (!text) return;
          frame.setAttribute('role', 'group');
          frame.setAttribute('aria-label', text);
          make('span', 'frame-caption', frame).textContent = text;
        },
      };
    },

    [Kind.tab](node, parent) {
      const element = make('div', 'abs tabs', parent);
      place(element, node);
      const strip = make('div', 'tab-strip', element);
      strip.setAttribute('role', 'tablist');
      strip.style.height = tw(tabStrip);
      const tabs = [];
      const panels = [];
      node.tabs.forEach((tab, index) => {
        const button = make('button', null, strip);
        button.type = 'button';
        button.setAttribute('role', 'tab');
        button.id = `tab-${index}`;
        caption(button, tab.caption, tab.key);
        if (tab.key) button.setAttribute('aria-keyshortcuts', `Alt+${tab.key.toUpperCase()}`);
        button.addEventListener('click', () => host.post(Ev.tab, -1, index));
        // Arrow keys move between the tabs, as in any tab list.
        button.addEventListener('keydown', (event) => {
          const step = { ArrowRight: 1, ArrowLeft: -1 }[event.key];
          if (!step) return;
          event.preventDefault();
          host.post(Ev.tab, -1, (index + step + node.tabs.length) % node.tabs.length);
        });
        addKey(tab.key, button, () => host.post(Ev.tab, -1, index));
        const panel = make('div', 'tab-page', element);
        panel.setAttribute('role', 'tabpanel');
        panel.setAttribute('aria-labelledby', button.id);
        button.setAttribute('aria-controls', (panel.id = `page-${index}`));
        watch(button, node);
        tabs.push(button);
        panels.push(panel);
      });
      return {
        root: strip,
        panels,
        update(s) {
          tabs.forEach((tab, index) => {
            const current = index === s.page;
            tab.setAttribute('aria-selected', String(current));
            tab.tabIndex = current ? 0 : -1;
            tab.disabled = !s.tabsEnabled[index] || !s.enabled;
            panels[index].hidden = !current;
          });
          if (strip.contains(document.activeElement)) tabs[s.page].focus();
        },
      };
    },
  };

  function addProgress(parent, at) {
    const bar = make('div', 'abs progress', parent);
    place(bar, at);
    bar.hidden = true;
    const element = make('progress', null, bar);
    element.setAttribute('aria-label', 'Progress');
    const text = make('span', null, bar);
    progressBars.push({ bar, element, text });
  }

  function build(nodes, parent, dy) {
    for (const node of nodes) {
      const container = node.beyond ? document.getElementById('monitor-body') : parent;
      const view = makers[node.k](node, container, dy);
      view.node = node;
      controls[node.i] = view;
      byName.set(node.n, view);
      if (node.k === Kind.tab) {
        for (const kid of node.kids) build([kid], view.panels[kid.page], tabStrip);
      } else {
        build(node.kids, view.root, 0);
      }
      if (node.k === Kind.frame) view.caption(node.caption);
      if (node.progress) addProgress(view.root, node.progress);
    }
  }

  function showProgress(p) {
    for (const shown of progressBars) {
      shown.bar.hidden = !p.busy;
      if (p.total > 0) {
        shown.element.max = p.total;
        shown.element.value = p.done;
        shown.text.textContent = p.step ? `${p.step} ${p.done} of ${p.total}` : '';
      } else {
        shown.element.removeAttribute('value');
        shown.text.textContent = p.step ? `${p.step}: ${p.done}` : '';
      }
    }
  }

  // How much larger than designed the layout must be for every caption to fit its place in
  // the page's font, wrapping where the design gives it the height: at least 1, so the layout
  // keeps its proportions (as the desktop fits its layout to its font). A caption that needs
  // more than half again is left to overflow rather than blow the form up.
  function fitFactor(nodes, unit, font, lineHeight) {
    const labels = [];
    const collect = (list) => list.forEach((node) => {
      if (node.k === Kind.label && node.caption) labels.push(node);
      collect(node.kids);
    });
    collect(nodes);
    const context = document.createElement('canvas').getContext('2d');
    context.font = font;
    const space = context.measureText(' ').width;
    // Each caption measured once, word by word; the lines are then laid out by sums.
    const measured = labels.map((node) => ({
      node,
      words: node.caption.trim().split(/\s+/).map((word) => context.measureText(word).width),
    }));
    const fits = (label, factor) => {
      const room = label.node.w * unit * factor;
      const lines = Math.max(1, Math.floor((label.node.h * unit * factor) / lineHeight));
      let used = 1;
      let line = -space;
      for (const word of label.words) {
        if (word > room) return false;
        if (line + space + word <= room) {
          line += space + word;
        } else {
          line = word;
          ++used;
        }
      }
      return used <= lines;
    };
    let factor = 1;
    while (factor < 1.5 && !measured.every((label) => fits(label, factor))) factor += 0.02;
    return factor;
  }

  const api = {};

  api.build = (description) => {
    document.title = description.caption;
    const form = document.getElementById('form');
    const style = getComputedStyle(form);
    const unit = parseFloat(style.getPropertyValue('--tw'));
    const fontSize = parseFloat(style.fontSize);
    const factor = fitFactor(description.kids, unit, `${fontSize}px ${style.fontFamily}`,
                             fontSize * 1.15);
    for (const root of [form, document.getElementById('monitor-body')])
      root.style.setProperty('--tw', `${unit * factor}px`);
    formWidth = description.width;
    form.style.width = tw(description.width);
    form.style.height = tw(description.height);
    build(description.kids, form, 0);
    // A label names its input and a click on it goes there, as on the desktop.
    for (const view of controls) {
      if (view && view.node.captionedBy) {
        const label = byName.get(view.node.captionedBy);
        if (label && label.root.tagName === 'LABEL') label.root.htmlFor = view.root.id;
      }
    }
    // A window narrower than the form stacks the radio page's frames.
    const editor = document.getElementById('editor');
    new ResizeObserver(() => {
      const scaled = parseFloat(form.style.getPropertyValue('--tw'));
      form.classList.toggle('stacked', editor.clientWidth < formWidth * scaled);
    }).observe(editor);
    document.addEventListener('keydown', (event) => {
      if (!event.altKey || event.ctrlKey || event.metaKey || event.key.length !== 1) return;
      const key = keys.find(
        (k) => k.letter === event.key.toLowerCase() && k.element.offsetParent !== null &&
               !k.element.disabled);
      if (!key) return;
      event.preventDefault();
      key.run();
    });
  };

  api.update = (changes) => {
    for (const state of changes.controls) controls[state.i].update(state);
    if (changes.progress) showProgress(changes.progress);
  };

  api.element = (name) => byName.get(name) && byName.get(name).root;

  return api;
})();
