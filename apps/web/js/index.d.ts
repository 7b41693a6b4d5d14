// Tarquel's path filters in JavaScript: the plug-in and its host in WebAssembly, each filter run
// as `tarquel run` and `tarquel play` run it, with the same checks, messages and output.

/** A drawing: SVG text, or the bytes of an SVG file or of a gzip of one (.svgz). */
export type Drawing = string | Uint8Array;

/** A parameter of a filter, as `tarquel filters` lists it. */
export interface Parameter {
  /** The action's four-character key, "crln"; `run` takes it in place of the name. */
  key: string;
  /** The name `run` takes, "distance". */
  name: string;
  /** The name the plug-in registered, "Distance". */
  displayName: string;
  type: 'number' | 'integer' | 'boolean' | 'choice';
  /** The value the filter's action records by default; a choice's is its number. */
  default?: number | boolean;
  /** What the filter's dialog offers, for numbers; lengths are points of the page. */
  range?: { minimum: number; maximum: number };
  /** The choices by the texts of the filter's menus, with the numbers they record. */
  choices?: { text: string; value: number }[];
  /** Two parameters share the name, which then names neither: give the key. */
  sharedName?: true;
}

/** A filter of the plug-in. */
export interface Filter {
  /** The name `run` takes, "crenellate". */
  name: string;
  /** "Crenellate" */
  title: string;
  /** "Crenellate..." */
  menuTitle: string;
  /** The action event that action sets name, "ai_plugin_tarquel_crenellate". */
  event: string;
  hasDialog: boolean;
  parameters: Parameter[];
}

/** What a run or play gave. */
export interface RunResult<D extends Drawing = Drawing> {
  /** The drawing with the changed paths written back; every other byte as it was. */
  drawing: D;
  /**
   * What `tarquel` would say on standard error, a line each: what reading the drawing passed
   * over, the paths a filter left as they were and why.
   */
  warnings: string[];
  /** The ids of the elements whose paths changed, in the drawing's order. */
  changed: string[];
  /** Of `run`: the action set the run recorded, as `tarquel run --record` writes it; `play` takes it. */
  actionSet?: string;
}

/** What a run with a dialog script gave besides. */
export interface DialogRunResult<D extends Drawing = Drawing> extends RunResult<D> {
  /** The action set the run recorded, as its JSON file holds it: `play` takes it. */
  actionSet: string;
  /** What the script's `state`, `picture` and `save` commands wrote, by the names it gave. */
  files: Record<string, string>;
}

/** An item of a dialog, as the dialog manager keeps it. */
export interface DialogItem {
  /** The number that dialog commands name ("set 4 50"). */
  id: number;
  /** "push button", "check box", "slider", "edit field", "popup list", ... */
  kind: string;
  text: string;
  value: number;
  minimum: number;
  maximum: number;
  decimals: number;
  enabled: boolean;
  visible: boolean;
  /** [left, top, right, bottom] in pixels of the dialog. */
  bounds: [number, number, number, number];
  entries: { text: string; id: number; enabled: boolean; separator: boolean }[];
  activeEntry: number;
  drawing: DrawStep[];
}

/** A step of what a draw procedure drew. */
export interface DrawStep {
  step: 'standard' | 'fillRect' | 'frameRect' | 'line' | 'fillPolygon';
  /** A colour of the drawer suite: 0 black, 1 white, 5 the dialog's background, ... */
  colour: number;
  rect: [number, number, number, number];
  points: [number, number][];
}

/** A dialog as Tarquel Studio's page reads it. */
export interface DialogState {
  name: string;
  /** The dialog template's number in the plug-in's resources. */
  templateId: number;
  caption: string;
  modal: boolean;
  /** [left, top, right, bottom] on the screen. */
  bounds: [number, number, number, number];
  defaultItem: number;
  cancelItem: number;
  /** What the dialog's own draw procedure drew. */
  drawing: DrawStep[];
  items: DialogItem[];
}

/** A filter's dialog after some actions, before OK or Cancel. */
export interface DialogView<D extends Drawing = Drawing> {
  state: DialogState;
  /** The drawing with the preview the dialog shows; null without a drawing. */
  preview: D | null;
  warnings: string[];
}

/** A path of a drawing as Tarquel Studio's page reads it. */
export interface StudioPath {
  id: number;
  closed: boolean;
  selected: boolean;
  changed: boolean;
  anchors: number;
  /** Each anchor's selection. */
  states: number[];
  /** The SVG style of a path that no shape of the file holds. */
  style?: string;
  /** Six numbers to an anchor: point, incoming handle, outgoing handle, x before y. */
  segments: Float32Array;
}

/** A drawing as Tarquel Studio's page reads it. */
export interface StudioDrawing {
  drawing: {
    generation: number;
    name: string;
    /** The attribute that marks each shape's start tag in svg. */
    mark: string;
    svg: string;
    root: number[];
    maps: (number[] | null)[];
    shapes: { map: number; paths: number[] }[];
  };
  paths: StudioPath[];
  warnings: string[];
}

export interface RunOptions {
  /** The elements whose paths to work on, by their ids or those of groups around them; every path when absent. */
  select?: string | string[];
  /**
   * The shapes whose paths to work on by their number in the file's order, counted from 0 (as
   * `studioDrawing` lists them): for shapes without an id. With `select`, both are taken.
   */
  shapes?: number[];
  /**
   * Anchors of the shapes selected, [shape, subpath, anchor], each counted from 0 (shapes in
   * the file's order): a selected shape with anchors here has only those selected, as in a
   * drawing program's anchor selection; anchors of shapes not selected are passed over.
   */
  anchors?: [number, number, number][];
  /** The drawing's name in messages, "drawing.svg" by default: a file name without a folder. */
  name?: string;
}

export interface DialogRunOptions extends RunOptions {
  /** A dialog script, as `tarquel run --dialog` takes it: "set 4 50; ok". */
  dialog: string;
}

export interface PlayOptions extends RunOptions {
  /** The action set's name in messages, "actions.json" by default. */
  actionsName?: string;
  /**
   * A dialog script, as `tarquel play --dialog` takes it: each action recorded with its dialog
   * ("dialog": 3) shows it, and the script answers the dialogs in turn.
   */
  dialog?: string;
}

/**
 * An action set played with its dialogs after some dialog actions: the dialog of an action
 * open, or, when none is left open, how the set ended.
 */
export type PlayDialogView<D extends Drawing = Drawing> =
  | {
      state: DialogState;
      /** The action whose dialog is open, counted from 0. */
      action: number;
      /** The name its event registered. */
      actionName: string;
      preview: D;
      warnings: string[];
    }
  | {
      state: null;
      /** The actions that the set played. */
      played: number;
      /**
       * "cancel": Cancel in the dialog of the last action played, which the plug-in ran with its
       * recorded values, ending the set; "exception": that dialog ended itself on a failure
       * inside the plug-in; "done" otherwise.
       */
      ending: 'done' | 'cancel' | 'exception';
      /** The name of the last action played's event, "" when none was. */
      actionName: string;
      warnings: string[];
    };

/** Values by parameter name or key: a number, true or false, or a choice's text or number. */
export type Values = Record<string, number | boolean | string>;

export interface Tarquel {
  /** Every filter with its parameters. */
  filters(): Filter[];
  /** Runs a filter with its defaults changed by values. Throws TarquelError. */
  run<D extends Drawing>(filter: string, drawing: D, values?: Values, options?: RunOptions): RunResult<D>;
  /** Runs a filter from its menu with a script answering its dialog. Throws TarquelError. */
  run<D extends Drawing>(filter: string, drawing: D, values: {} | undefined, options: DialogRunOptions): DialogRunResult<D>;
  /** Plays an action set (its JSON text, or the object) on the drawing. Throws TarquelError. */
  play<D extends Drawing>(actionSet: string | object, drawing: D, options?: PlayOptions): RunResult<D>;
  /**
   * The drawing as Tarquel Studio's page shows it (for the static studio): the drawing's
   * marked text, shapes and maps, and its paths, nothing selected, each with its anchors'
   * coordinates. Throws TarquelError.
   */
  studioDrawing(drawing: Drawing, generation: number, options?: { name?: string }): StudioDrawing;
  /**
   * Opens the filter's dialog on the drawing, takes actions (dialog commands: set, type, drag,
   * click, toggle, pick), and gives its state and preview; then closes it with Cancel, so that
   * nothing changes. Throws TarquelError.
   */
  dialog<D extends Drawing>(filter: string, drawing?: D | null, actions?: string, options?: RunOptions): DialogView<D>;
  /**
   * Plays the action set with its dialogs shown, actions (dialog commands, each dialog's ended
   * by ok or cancel) answering them, and gives the dialog left open with its preview, which it
   * then cancels, so that nothing changes; or how the set ended when none is left open. For
   * the static studio. Throws TarquelError.
   */
  playDialog<D extends Drawing>(actionSet: string | object, drawing: D, actions?: string, options?: PlayOptions): PlayDialogView<D>;
}

/** The same as Tarquel, in a Web Worker: each method answers with a promise. */
export interface TarquelWorker {
  filters(): Promise<Filter[]>;
  run<D extends Drawing>(filter: string, drawing: D, values?: Values, options?: RunOptions): Promise<RunResult<D>>;
  run<D extends Drawing>(filter: string, drawing: D, values: {} | undefined, options: DialogRunOptions): Promise<DialogRunResult<D>>;
  play<D extends Drawing>(actionSet: string | object, drawing: D, options?: PlayOptions): Promise<RunResult<D>>;
  dialog<D extends Drawing>(filter: string, drawing?: D | null, actions?: string, options?: RunOptions): Promise<DialogView<D>>;
  terminate(): void;
}

/** A refusal or failure, with the message `tarquel` gives. */
export class TarquelError extends Error {
  name: 'TarquelError';
  /** `tarquel`'s exit status: 2 for what it cannot use (a name, a value, a drawing), 1 when the filter failed or found no path. */
  status: 1 | 2;
}

export interface LoadOptions {
  /** The bytes of tarquel.wasm, when the module cannot find the file beside itself. */
  wasmBinary?: ArrayBuffer | Uint8Array;
  /** The URL of a file of the module ("tarquel.wasm") where it is served elsewhere. */
  locateFile?: (name: string, prefix: string) => string;
}

/** Loads the WebAssembly program and starts the plug-in. */
export function loadTarquel(options?: LoadOptions): Promise<Tarquel>;

/** Starts worker.js (beside this module, or at url) in a module Web Worker, loaded. */
export function startWorker(url?: string | URL): Promise<TarquelWorker>;
