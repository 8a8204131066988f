// A stand-in for the browser's navigator.serial, installed before the page's own scripts
// (page.addInitScript): one granted USB port whose bytes go over a WebSocket to the bridge in
// web_test.mjs, which writes them to a pseudo-terminal and sends back what it reads there. It
// behaves as Web Serial does where the page relies on it: open() with the port's settings,
// one readable and one writable stream while open, readable null once it has ended, close()
// only with both streams unlocked. Each write and open is sent with the time the page made
// it, for the pauses.
(bridgeUrl) => {
  class StandInPort extends EventTarget {
    constructor() {
      super();
      this.readable = null;
      this.writable = null;
      this.socket = null;
    }

    getInfo() {
      return { usbVendorId: 0x1a86, usbProductId: 0x7523 };
    }

    async open(options) {
      if (this.socket) throw new DOMException('The port is already open.', 'InvalidStateError');
      const socket = new WebSocket(bridgeUrl);
      socket.binaryType = 'arraybuffer';
      await new Promise((resolve, reject) => {
        socket.onopen = resolve;
        socket.onerror = () => reject(new DOMException('Failed to open serial port.', 'NetworkError'));
      });
      socket.send(JSON.stringify({ open: options, at: performance.now() }));
      await new Promise((resolve) => {
        socket.onmessage = (event) => typeof event.data === 'string' && resolve();
      });
      this.socket = socket;
      this.readable = new ReadableStream({
        start: (controller) => {
          socket.onmessage = (event) => {
            if (typeof event.data !== 'string') controller.enqueue(new Uint8Array(event.data));
          };
          socket.onclose = () => {
            this.readable = null;
            try {
              controller.error(new DOMException('The device has been lost.', 'NetworkError'));
            } catch (error) {
              // Cancelled already.
            }
          };
        },
        cancel: () => {
          this.readable = null;
        },
      });
      this.writable = new WritableStream({
        write: (chunk) => {
          if (socket.readyState !== WebSocket.OPEN)
            throw new DOMException('The device has been lost.', 'NetworkError');
          // When the page wrote it, on the page's clock: the socket adds delays of its own.
          socket.send(JSON.stringify({ at: performance.now() }));
          socket.send(chunk);
        },
      });
    }

    async close() {
      if (!this.socket) throw new DOMException('The port is already closed.', 'InvalidStateError');
      if ((this.readable && this.readable.locked) || this.writable.locked)
        throw new TypeError('Cannot close a port with locked streams.');
      const socket = this.socket;
      this.socket = null;
      this.readable = null;
      this.writable = null;
      socket.onclose = null;
      if (socket.readyState !== WebSocket.CLOSED) {
        await new Promise((resolve) => {
          socket.addEventListener('close', resolve);
          socket.close();
        });
      }
    }
  }

  const port = new StandInPort();
  const serial = new EventTarget();
  serial.getPorts = async () => [port];
  serial.requestPort = async () => port;
  Object.defineProperty(navigator, 'serial', { value: serial, configurable: true });
};
