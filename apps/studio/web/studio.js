// Tarquel Studio's page as `tarquel studio` serves it: the host runs in the studio program.
import { startStudio } from './app.js';
import { socketTransport } from './channel.js';

startStudio(socketTransport());
