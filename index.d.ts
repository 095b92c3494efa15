/** The module's version, for example "0.1.0". */
export function version(): string;
